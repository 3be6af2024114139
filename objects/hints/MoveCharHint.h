#pragma once

#include "engine/util/Vector2.h"
#include "objects/hints/FadeHint.h"

namespace lumbrix {

// Teaches moving the hero: shown on the timer, faded out for good once the hero is more than 60
// pixels sideways from where it was first seen. Height does not count.
class MoveCharHint : public FadeHint {
public:
    static constexpr float Distance = 60.0f;

    using FadeHint::FadeHint;

    const char* KindName() const override { return "MoveCharHint"; }
    bool HasToHide() const override { return false; }
    void Update(float dt) override;

    bool PositionTaken() const { return positionTaken_; }
    // Pixels; kept across restarts.
    tarvel2d::Vector2 StartPosition() const { return startPosition_; }

private:
    bool positionTaken_ = false;
    tarvel2d::Vector2 startPosition_;
};

} // namespace lumbrix
