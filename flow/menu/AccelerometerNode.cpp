/*
 * Maps the tilt reading to a clamped target offset each update and eases the current offset toward
 * it.
 */
#include "flow/menu/AccelerometerNode.h"

#include "engine/util/Maths.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

void AccelerometerNode::Update(float dt) {
    Node::Update(dt);
    const tarvel2d::Vector2 tilt = Tilt();
    // With no tilt the target is (0, clamp(1.4 * range.Y)), which clamps to (0, range.Y).
    const tarvel2d::Vector2 target{
        std::clamp(-tilt.Y * 3.0f * offsetRange_.X, -offsetRange_.X, offsetRange_.X),
        std::clamp((tilt.X + 0.7f) * offsetRange_.Y * 2.0f, -offsetRange_.Y, offsetRange_.Y)};
    // The first update snaps to the target so the screen does not slide in from zero.
    if (!offsetInitialised_) {
        offset_ = target;
        offsetInitialised_ = true;
        return;
    }
    // Each step covers 1.5% of the remaining gap, so the offset slows as it nears the target.
    offset_.X = tarvel2d::Maths::StepTo(offset_.X, target.X, std::abs((target.X - offset_.X) * 0.015f));
    offset_.Y = tarvel2d::Maths::StepTo(offset_.Y, target.Y, std::abs((target.Y - offset_.Y) * 0.015f));
}

} // namespace lumbrix
