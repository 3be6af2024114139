/*
 * Free helpers over Vector2 and Rectangle: a rectangle's size as a vector, componentwise abs and
 * signs, the angle through VectorUtil, and a capped step toward a target.
 */
#include "engine/util/VectorExtensions.h"

#include "engine/util/Exceptions.h"
#include "engine/util/VectorUtil.h"

#include <cmath>

namespace tarvel2d::VectorExtensions {

namespace {

float Sign(float value) {
    // NaN fails both comparisons below and would read as 0, so it is rejected here.
    if (std::isnan(value))
        throw OverflowException("Function does not accept floating point Not-a-Number values.");
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

} // namespace

Vector2 Size(const Rectangle& r) {
    return {static_cast<float>(r.Width), static_cast<float>(r.Height)};
}

Vector2 Abs(Vector2 v) {
    return {std::fabs(v.X), std::fabs(v.Y)};
}

float Atan2(Vector2 v) {
    return VectorUtil::Atan2(v);
}

Vector2 Signs(Vector2 v) {
    return {Sign(v.X), Sign(v.Y)};
}

Vector2 StepTo(Vector2 from, Vector2 to, float step) {
    Vector2 d = to - from;
    float length = d.Length();
    // With step at least zero this also catches from == to, keeping a zero length out of the
    // division below; from (0, 0), to (3, 4) and step 2 give (1.2, 1.6).
    if (length <= step)
        return to;
    return from + d * (step / length);
}

} // namespace tarvel2d::VectorExtensions
