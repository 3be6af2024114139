#pragma once

#include "objects/hints/FadeHint.h"
#include "objects/hints/HintSubscription.h"

#include <memory>

namespace lumbrix {

class DragableBodyClip;

// Teaches dragging a platform along its rail: shown on the timer, gone for good at the first drag
// of the platform under it, else 5 s after showing.
class RelsHint : public FadeHint {
public:
    using FadeHint::FadeHint;

    const char* KindName() const override { return "RelsHint"; }
    // Subscribes to the platform's drag starts; kept across restarts.
    void Init() override;
    void Restart() override;

    bool DragSeen() const { return dragSeen_; }
    std::shared_ptr<DragableBodyClip> Platform() const { return platform_.lock(); }
    const HintSubscription& DragSubscription() const { return dragStarted_; }

private:
    void OnDragStart();

    std::weak_ptr<DragableBodyClip> platform_;
    HintSubscription dragStarted_;
    bool dragSeen_ = false;
};

} // namespace lumbrix
