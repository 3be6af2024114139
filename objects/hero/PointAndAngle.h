#pragma once

#include "engine/util/Vector2.h"

namespace lumbrix {

// One swinging point of the hero's ribbon: a direction from the root, a length that stretches with
// speed, and a sideways wave.
struct PointAndAngle {
    PointAndAngle(float length, float turnSpeed, float phase)
        : Length(length), Phase(phase), TurnSpeed(turnSpeed), Offset(length * 0.5f, 0.0f) {}

    // f: the stretch wanted (clamped to 0.5..1.1 of the length); g: the largest change of length.
    void Update(float f, bool onGround, float g);
    // Relative to the root, pixels.
    tarvel2d::Vector2 Position() const;

    float Angle = 0.0f;
    float Length;
    float Phase;
    float Amplitude = 4.0f;
    float WaveTime = 0.0f;
    float TurnSpeed;
    // x: the current length; y: the current wave offset.
    tarvel2d::Vector2 Offset;
};

} // namespace lumbrix
