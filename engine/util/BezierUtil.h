#pragma once

#include "engine/util/Vector2.h"

#include <vector>

namespace tarvel2d {

// Quadratic Bézier sampling; every function appends to a list the caller owns and reuses.
class BezierUtil {
public:
    // count samples at t = 0, 1/count, ... (end itself only when addLast).
    static void GetBezierPoints(Vector2 start, Vector2 control, Vector2 end, int count, bool addLast,
                                std::vector<Vector2>& destination);
    // Points at even indices lie on the curve, odd ones are controls; the last point is appended.
    static void AddBezierPoints(std::vector<Vector2>& destination, const std::vector<Vector2>& points,
                                int segments);
    // As above, the span starting at index i taking counts[i / 2] samples.
    static void AddBezierPoints(std::vector<Vector2>& destination, const std::vector<Vector2>& points,
                                const std::vector<int>& counts);
};

} // namespace tarvel2d
