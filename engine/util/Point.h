/*
 * An integer 2D point that converts implicitly to Vector2 and compares memberwise.
 */
#pragma once

#include "engine/util/Vector2.h"

#include <cstdint>

namespace tarvel2d {

struct Point {
    std::int32_t X = 0;
    std::int32_t Y = 0;

    // Magnitudes above 2^24 may round when converted to float.
    operator Vector2() const { return {static_cast<float>(X), static_cast<float>(Y)}; }

    friend bool operator==(Point a, Point b) = default;
};

} // namespace tarvel2d
