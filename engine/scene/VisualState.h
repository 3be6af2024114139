#pragma once

#include "engine/util/Color.h"
#include "engine/util/Matrix4x4.h"
#include "engine/util/Vector2.h"

namespace tarvel2d {

// What a node draws with, computed by the transform pass: global matrix, accumulated opacity and colour.
struct VisualState {
    float ColorRatio = 0.0f;
    // Accumulated opacity.
    float Alpha = 1.0f;
    // The global matrix was recomputed this frame and the node has not been drawn since.
    bool Changed = false;
    Matrix4x4 GlobalMatrix;
    // Orientation of the coordinate system, copied down from the root.
    Vector2 Axis;
    // Accumulated colour; opacity travels in Alpha, so its alpha byte is always 255.
    tarvel2d::Color Color = tarvel2d::Color::White();

    explicit VisualState(Vector2 axis) : Axis(axis) {}
    // All defaults, with the parent's axis.
    static VisualState FromParent(const VisualState& parent) { return VisualState(parent.Axis); }

    void RefreshValues(const VisualState& parent, float opacity, tarvel2d::Color color, float colorRatio,
                       bool ignoreParentOpacity, bool ignoreParentColor);
};

} // namespace tarvel2d
