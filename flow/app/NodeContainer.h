#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <memory>

namespace lumbrix {

// The wrapper a screen is handed to the switcher in: its content is built only when the switcher
// puts it on stage, after the previous screen has faded out and been disposed, so two screens never
// live at once. Disposing the container disposes its content.
class NodeContainer : public tarvel2d::Node {
public:
    using Factory = std::function<std::shared_ptr<tarvel2d::Node>()>;

    explicit NodeContainer(Factory factory) : factory_(std::move(factory)) {}

    // None until the container is on stage.
    const std::shared_ptr<tarvel2d::Node>& Content() const { return content_; }

protected:
    void OnAddedToStage() override;
    void Dispose(bool disposing) override;

private:
    Factory factory_;
    std::shared_ptr<tarvel2d::Node> content_;
};

} // namespace lumbrix
