#pragma once

#include "objects/hints/FadeHint.h"
#include "objects/hints/HintSubscription.h"

#include <memory>

namespace lumbrix {

class SnotPoint;

// Teaches carrying a rope's start: shown on the timer, gone for good once the start leaves the
// occupied rope point under the hint.
class MoveHint : public FadeHint {
public:
    using FadeHint::FadeHint;

    const char* KindName() const override { return "MoveHint"; }
    bool HasToHide() const override { return false; }
    void Update(float dt) override;
    // The point and its subscription stay across restarts.
    void Restart() override;

    bool Used() const { return used_; }
    std::shared_ptr<SnotPoint> RopePoint() const { return ropePoint_.lock(); }
    const HintSubscription& ReleasedSubscription() const { return released_; }

private:
    // The first occupied rope point under the hint, subscribed to; searched each frame until found.
    void GetPoint();
    void OnUnuse();

    std::weak_ptr<SnotPoint> ropePoint_;
    HintSubscription released_;
    bool used_ = false;
    bool searched_ = false;
};

} // namespace lumbrix
