/*
 * A float rectangle that converts implicitly from the integer Rectangle, scales by a factor, and
 * compares memberwise.
 */
#pragma once

#include "engine/util/Rectangle.h"

#include <ostream>

namespace tarvel2d {

struct RectangleFloat {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;

    constexpr RectangleFloat() = default;
    constexpr RectangleFloat(float x, float y, float width, float height)
        : X(x), Y(y), Width(width), Height(height) {}
    // Not explicit, so a Rectangle can be passed wherever a RectangleFloat is expected.
    constexpr RectangleFloat(const Rectangle& r)
        : X(static_cast<float>(r.X)), Y(static_cast<float>(r.Y)), Width(static_cast<float>(r.Width)),
          Height(static_cast<float>(r.Height)) {}

    // Position scales along with size, so {1, 2, 3, 4} * 2 is {2, 4, 6, 8}.
    friend constexpr RectangleFloat operator*(const RectangleFloat& r, float k) {
        return {r.X * k, r.Y * k, r.Width * k, r.Height * k};
    }

    // Exact float equality, field by field.
    friend constexpr bool operator==(const RectangleFloat& a, const RectangleFloat& b) = default;

    friend std::ostream& operator<<(std::ostream& os, const RectangleFloat& r) {
        return os << "{X:" << r.X << " Y:" << r.Y << " Width:" << r.Width << " Height:" << r.Height << '}';
    }
};

} // namespace tarvel2d
