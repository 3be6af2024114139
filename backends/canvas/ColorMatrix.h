#pragma once

#include <array>

namespace lumbrix::canvas {

// A 4×5 colour matrix over straight (unpremultiplied) RGBA in 0..1: row i gives channel i as
// m[i][0]·r + m[i][1]·g + m[i][2]·b + m[i][3]·a + m[i][4]. Rows are R, G, B, A.
struct ColorMatrix {
    std::array<float, 20> Values{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
};

} // namespace lumbrix::canvas
