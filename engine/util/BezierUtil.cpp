/*
 * Samples quadratic Bézier curves into a list owned by the caller. GetBezierPoints evaluates one
 * curve at evenly spaced parameter values. The AddBezierPoints overloads walk a chain of points,
 * where each curve shares its end point with the next, and add the final point once.
 */
#include "engine/util/BezierUtil.h"

#include "engine/util/Exceptions.h"

namespace tarvel2d {

void BezierUtil::GetBezierPoints(Vector2 start, Vector2 control, Vector2 end, int count, bool addLast,
                                 std::vector<Vector2>& destination) {
    float t = 0.0f;
    // With count 4 the samples fall at t 0, 0.25, 0.5 and 0.75. A count of 0 or less runs no
    // samples.
    float dt = 1.0f / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        float u = 1.0f - t;
        // The Bernstein form: (1-t)^2 times start, plus 2(1-t)t times control, plus t^2 times end.
        destination.push_back(start * (u * u) + control * (2.0f * u * t) + end * (t * t));
        t += dt;
    }
    if (addLast)
        destination.push_back(end);
}

void BezierUtil::AddBezierPoints(std::vector<Vector2>& destination, const std::vector<Vector2>& points,
                                 int segments) {
    if (points.empty())
        throw IndexOutOfRangeException();
    int count = static_cast<int>(points.size());
    // Five points give the spans 0-1-2 and 2-3-4. End points are skipped inside the loop and the
    // last point is added once, so shared points are not repeated. A single point produces only
    // itself.
    for (int i = 0; i < count - 2; i += 2)
        GetBezierPoints(points[i], points[i + 1], points[i + 2], segments, false, destination);
    destination.push_back(points.back());
}

void BezierUtil::AddBezierPoints(std::vector<Vector2>& destination, const std::vector<Vector2>& points,
                                 const std::vector<int>& counts) {
    if (points.empty())
        throw IndexOutOfRangeException();
    int count = static_cast<int>(points.size());
    for (int i = 0; i < count - 2; i += 2) {
        // Spans before the one missing a count have already been added when this throws.
        if (static_cast<std::size_t>(i / 2) >= counts.size())
            throw IndexOutOfRangeException();
        GetBezierPoints(points[i], points[i + 1], points[i + 2], counts[i / 2], false, destination);
    }
    destination.push_back(points.back());
}

} // namespace tarvel2d
