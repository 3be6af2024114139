#pragma once

#include "objects/hints/FadeHint.h"

#include <memory>

namespace lumbrix {

class RotatableSpringBodyClip;

// Teaches aiming a spring: shown on the timer and faded while the spring under it is turned more
// than 45 degrees from upright, once the level has run half a second.
class RotatableSpringHint : public FadeHint {
public:
    // 90 level pixels: only a spring right under the hint counts.
    static constexpr float Reach = 3.0f;
    // Level time in which the spring's start angle is ignored.
    static constexpr float SettleTime = 0.5f;

    using FadeHint::FadeHint;

    const char* KindName() const override { return "RotatableSpringHint"; }
    // Finds the spring and lifts the picture above it.
    void Init() override;
    bool HasToHide() const override { return false; }
    void Update(float dt) override;

    std::shared_ptr<RotatableSpringBodyClip> Spring() const { return spring_.lock(); }
    // The angle's distance from the nearest whole turn, radians in [0, pi].
    static float TurnFromUpright(float radians);

private:
    // The picture goes above the spring once it has a parent.
    void RaiseClip();

    std::weak_ptr<RotatableSpringBodyClip> spring_;
    bool raised_ = false;
};

} // namespace lumbrix
