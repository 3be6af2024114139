#pragma once

#include "backends/canvas/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumbrix {

// The validation frame: a red-to-blue gradient over the whole target, whose centre reads back
// as an opaque purple on a device that really draws.
class DrawCheck {
public:
    static void Draw(canvas::Canvas* canvas, int width, int height);
    // False for fully transparent and for opaque black: what an untouched frame holds.
    static bool Drew(uint32_t argb);
    // The pixel at (x, y) of an RGBA 8888 premultiplied frame, unpremultiplied, as ARGB.
    static uint32_t PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y);
    // "#aarrggbb" in lower-case hexadecimal.
    static std::string Hex(uint32_t argb);
};

} // namespace lumbrix
