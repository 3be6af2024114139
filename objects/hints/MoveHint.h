#pragma once

#include "objects/hints/FadeHint.h"
#include "objects/hints/HintSubscription.h"

#include <memory>
#include <vector>

namespace lumbrix {

class SnotPoint;

// Teaches carrying a rope's start: shown on the timer, gone for good once a start is carried off a
// rope point under the hint or onto one, so that it never stays over the rope it taught.
class MoveHint : public FadeHint {
public:
    using FadeHint::FadeHint;

    const char* KindName() const override { return "MoveHint"; }
    bool HasToHide() const override { return false; }
    void Update(float dt) override;
    // The points under the hint and their states are taken anew after a restart.
    void Restart() override;

    bool Used() const { return used_; }
    std::shared_ptr<SnotPoint> RopePoint() const { return ropePoint_.lock(); }
    const HintSubscription& ReleasedSubscription() const { return released_; }

private:
    // The first occupied rope point under the hint, subscribed to; searched each frame until found.
    void GetPoint();
    // A point under the hint that a start has reached or left since the level (re)started.
    bool StartCarried();
    void OnUnuse();

    struct Watched {
        std::weak_ptr<SnotPoint> Point;
        bool Occupied = false;
    };
    std::weak_ptr<SnotPoint> ropePoint_;
    HintSubscription released_;
    // Every rope point under the hint and whether a start was on it as the level started.
    std::vector<Watched> points_;
    bool pointsTaken_ = false;
    bool used_ = false;
    bool searched_ = false;
};

} // namespace lumbrix
