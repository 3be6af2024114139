/*
 * VectorUtil's static helpers; randomness comes from Maths::NextDouble, and trigonometry runs in
 * double and is narrowed back to float.
 */
#include "engine/util/VectorUtil.h"

#include "engine/util/Maths.h"

#include <cmath>

namespace tarvel2d {

Pair<Vector2> VectorUtil::GetOrthoPoints(Vector2 point, Vector2 direction, float width) {
    // The left-hand normal of direction: direction (1, 0) gives (0, 1), so width 4 at the origin
    // yields First (0, 2) and Second (0, -2).
    Vector2 n = Vector2(-direction.Y, direction.X) / direction.Length();
    Vector2 offset = n * (width / 2.0f);
    return {point + offset, point - offset};
}

float VectorUtil::Atan2(Vector2 v) {
    return static_cast<float>(std::atan2(static_cast<double>(v.Y), static_cast<double>(v.X)));
}

Vector2 VectorUtil::Random(Vector2 a, Vector2 b) {
    float x = a.X + (b.X - a.X) * static_cast<float>(Maths::NextDouble());
    float y = a.Y + (b.Y - a.Y) * static_cast<float>(Maths::NextDouble());
    return {x, y};
}

Vector2 VectorUtil::Rotate(Vector2 v, float angle) {
    float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    // Counter-clockwise rotation: (1, 0) turned by pi/2 gives about (0, 1).
    return {v.X * c - v.Y * s, v.Y * c + v.X * s};
}

Vector2 VectorUtil::StepTo(Vector2 from, Vector2 to, float step) {
    Vector2 d = to - from;
    // A distance exactly equal to step takes the angle path below and lands on to only up to
    // rounding.
    if (d.Length() < step)
        return to;
    return from + ToVector(step, Atan2(d));
}

Vector2 VectorUtil::ToVector(float length, float angle) {
    double a = angle;
    return {static_cast<float>(std::cos(a) * length), static_cast<float>(std::sin(a) * length)};
}

Vector2 VectorUtil::VectorProjection(Vector2 v, Vector2 onto) {
    float l2 = Vector2::Dot(onto, onto);
    // Guards a near-zero onto against the division; v (3, 4) onto (2, 0) gives l2 4, dot 6, so (3,
    // 0).
    if (std::fabs(l2) < 0.0001f)
        return {};
    return onto * (Vector2::Dot(v, onto) / l2);
}

} // namespace tarvel2d
