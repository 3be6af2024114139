#pragma once

namespace lumbrix {

// One tuft's own reading of the level wind: the lean range it sways through and its place in the
// wind wave, so neighbouring tufts do not sway in step.
struct WindData {
    // No lean and no offset.
    WindData() = default;
    // Draws MinAngle, MaxAngle and Phase once.
    explicit WindData(float maxAngle);

    float MinAngle = 0.0f; // radians, in [-maxAngle, 0)
    float MaxAngle = 0.0f; // radians, in [0, maxAngle)
    float Range = 0.0f;    // MaxAngle - MinAngle
    float Phase = 0.0f;    // in [-0.7, 0.7)
};

} // namespace lumbrix
