#pragma once

#include "engine/scene/Node.h"
#include "engine/util/EventSender.h"

#include <functional>
#include <vector>

namespace lumbrix::standin {

// Stand-in for the splash screen until it is built: on its first update it runs its preload
// actions, in order, and raises ExitEvent.
class Splash : public tarvel2d::Node {
public:
    explicit Splash(std::vector<std::function<void()>> preload) : preload_(std::move(preload)) {}

    tarvel2d::EventSender<>& ExitEvent() { return exitEvent_; }
    void Update(float dt) override;

private:
    std::vector<std::function<void()>> preload_;
    tarvel2d::EventSender<> exitEvent_;
    bool done_ = false;
};

} // namespace lumbrix::standin
