#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <memory>

namespace lumbrix {

// The wrapper a screen is handed to the switcher in: its content is built only when the switcher
// puts it on stage, after the previous screen has faded out and been disposed, so two screens never
// live at once. Disposing the container disposes its content.
//
// A screen too large to build in one frame is built in steps: the factory makes its start, each
// update after runs one step, and the screen enters the container only once a step reports it whole.
// Until then nothing of it is drawn, updated or on stage to take input.
class NodeContainer : public tarvel2d::Node {
public:
    using Factory = std::function<std::shared_ptr<tarvel2d::Node>()>;
    // Builds the next part of what the factory made; true once it is whole.
    using Step = std::function<bool(tarvel2d::Node&)>;

    explicit NodeContainer(Factory factory) : factory_(std::move(factory)) {}
    NodeContainer(Factory factory, Step step) : factory_(std::move(factory)), step_(std::move(step)) {}

    // None until the container is on stage and its content whole.
    const std::shared_ptr<tarvel2d::Node>& Content() const { return content_; }
    // Its content is still being built.
    bool Building() const { return building_ != nullptr; }

    void Update(float seconds) override;

protected:
    void OnAddedToStage() override;
    void Dispose(bool disposing) override;

private:
    Factory factory_;
    Step step_;
    std::shared_ptr<tarvel2d::Node> building_;
    std::shared_ptr<tarvel2d::Node> content_;
};

} // namespace lumbrix
