#pragma once

#include "engine/util/Vector2.h"

#include <cstdint>
#include <vector>

namespace lumbrix {

// Cuts a closed outline (either winding) into triangles by clipping ears, so a fill follows every
// dent and notch of the outline. Points on a straight run are dropped without a triangle. Small
// loops, where a sharp corner's segments overlap, are cut off first; an outline that crosses itself
// more widely still ends, with triangles that may overlap.
class OutlineTriangles {
public:
    // Three indices into the outline a triangle, all wound as the outline is.
    static std::vector<int32_t> Triangulate(const std::vector<tarvel2d::Vector2>& outline);
    // Twice the signed area, positive for a counter-clockwise outline in y-up axes.
    static float DoubleArea(const std::vector<tarvel2d::Vector2>& outline);
};

} // namespace lumbrix
