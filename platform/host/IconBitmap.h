#pragma once

#include <cstdint>
#include <vector>

namespace lumbrix {

// The program's icon, "Icon.bmp": a 256 x 256, 32-bit BMP drawn in code so it travels inside
// the program without a file beside it.
class IconBitmap {
public:
    static const std::vector<uint8_t>& Bytes();
    // The same image as RGBA bytes (straight alpha), top row first.
    static std::vector<uint8_t> Rgba();
    static constexpr int Size = 256;
};

} // namespace lumbrix
