#pragma once

#include "engine/util/Vector2.h"

#include <cstdint>
#include <vector>

namespace lumbrix {

// Geometry for the ground's drawing.
class LumbrixDrawUtil {
public:
    // The closed curve through the midpoints of consecutive points, each point a control: for every
    // point, its span sampled at t = 0, 1/segments, ... (segments per span, no end points), appended.
    static void CreateBezierSurfaceSurfaceSegments(const std::vector<tarvel2d::Vector2>& points,
                                                   std::vector<tarvel2d::Vector2>& result, int32_t segments);
};

} // namespace lumbrix
