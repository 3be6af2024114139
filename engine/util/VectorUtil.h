#pragma once

#include "engine/util/Pair.h"
#include "engine/util/Vector2.h"

namespace tarvel2d {

// 2D vector functions; angles in radians, counter-clockwise for positive angles.
class VectorUtil {
public:
    // The two points width/2 either side of point, across direction (First on its left).
    static Pair<Vector2> GetOrthoPoints(Vector2 point, Vector2 direction, float width);
    static float Atan2(Vector2 v);
    // Uniform in the box between a and b, x drawn before y from the shared generator.
    static Vector2 Random(Vector2 a, Vector2 b);
    static Vector2 Rotate(Vector2 v, float angle);
    static Vector2 StepTo(Vector2 from, Vector2 to, float step);
    static Vector2 ToVector(float length, float angle);
    // (0, 0) when onto is too short to project on.
    static Vector2 VectorProjection(Vector2 v, Vector2 onto);
};

} // namespace tarvel2d
