#include "engine/util/ColorDiff.h"

#include <cmath>
#include <limits>

namespace tarvel2d {

namespace {

// Truncation toward zero; a value no int can hold (or NaN) gives the smallest int, as the
// machine conversion does, instead of undefined behaviour.
std::int32_t Truncate(float value) {
    if (!(std::fabs(value) < 2147483648.0f))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace

ColorDiff operator*(const ColorDiff& d, float k) {
    return {Truncate(static_cast<float>(d.R) * k), Truncate(static_cast<float>(d.G) * k),
            Truncate(static_cast<float>(d.B) * k), Truncate(static_cast<float>(d.A) * k)};
}

} // namespace tarvel2d
