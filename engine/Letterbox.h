#pragma once

#include "engine/util/Vector2.h"

#include <string>

namespace tarvel2d {

// How the fixed logical back buffer sits in the window: scaled uniformly to fit the
// drawable and centred, with bars on the two sides that do not fit.
struct Letterbox {
    Vector2 LogicalSize;
    // The window's client size in window points.
    Vector2 WindowSize;
    // Logical pixels to drawable pixels.
    float Scale = 1.0f;
    // Top-left corner of the scaled back buffer in drawable pixels.
    Vector2 Offset;
    // Drawable pixels per window point, per axis.
    Vector2 PixelScale;

    Letterbox(Vector2 logicalSize, Vector2 windowSize, Vector2 pixelSize);

    // Throws ArgumentOutOfRangeException named after the size, with the size as its actual value,
    // when a component is not above 0 (NaN too).
    static void RequirePositive(Vector2 size, const std::string& name);

    Vector2 LogicalToWindow(Vector2 logical) const { return (logical * Scale + Offset) / PixelScale; }
    Vector2 WindowToLogical(Vector2 window) const { return (window * PixelScale - Offset) / Scale; }
};

} // namespace tarvel2d
