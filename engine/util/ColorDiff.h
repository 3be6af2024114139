#pragma once

#include <cstdint>
#include <ostream>

namespace tarvel2d {

// The signed difference of two colours, per channel.
struct ColorDiff {
    std::int32_t R = 0;
    std::int32_t G = 0;
    std::int32_t B = 0;
    std::int32_t A = 0;

    // Each component times k, truncated toward zero.
    friend ColorDiff operator*(const ColorDiff& d, float k);

    friend bool operator==(const ColorDiff& a, const ColorDiff& b) = default;

    friend std::ostream& operator<<(std::ostream& os, const ColorDiff& d) {
        return os << "{R:" << d.R << " G:" << d.G << " B:" << d.B << " A:" << d.A << '}';
    }
};

} // namespace tarvel2d
