/*
 * Samples a smooth closed curve by treating each point as the control of a quadratic span that
 * runs between the midpoints on either side of it.
 */
#include "objects/plasticine/LumbrixDrawUtil.h"

#include "engine/util/BezierUtil.h"

namespace lumbrix {

void LumbrixDrawUtil::CreateBezierSurfaceSurfaceSegments(const std::vector<tarvel2d::Vector2>& points,
                                                         std::vector<tarvel2d::Vector2>& result,
                                                         int32_t segments) {
    const std::size_t n = points.size();
    if (n < 2 || segments <= 0)
        return;
    for (std::size_t i = 0; i < n; ++i) {
        const tarvel2d::Vector2 p0 = points[i];
        // The indices wrap modulo n, so the last two spans run through the first points and close
        // the loop; with two points the spans go back and forth.
        const tarvel2d::Vector2 p1 = points[(i + 1) % n];
        const tarvel2d::Vector2 p2 = points[(i + 2) % n];
        tarvel2d::BezierUtil::GetBezierPoints((p0 + p1) / 2.0f, p1, (p1 + p2) / 2.0f, segments, false,
                                              result);
    }
}

} // namespace lumbrix
