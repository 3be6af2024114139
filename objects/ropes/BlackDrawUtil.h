#pragma once

#include "engine/graphics/Vertex.h"
#include "engine/util/Color.h"

#include <span>

namespace lumbrix {

// Colours of a gradient strip's soft edge.
class BlackDrawUtil {
public:
    // The outline's first half runs from start to end colour, its second half back from end to start,
    // with the outer colour outside: the band follows the strip's gradient on both edges.
    static void SetBorderColors(int outlineCount, tarvel2d::Color start, tarvel2d::Color end,
                                tarvel2d::Color outer, std::span<tarvel2d::Vertex> vertices);
};

} // namespace lumbrix
