#pragma once

#include <cstdint>
#include <vector>

#include "ClipList.h"

namespace lumbrix::contentgen {

struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels; // RGBA, rows top to bottom

    Image(int width, int height) : Width(width), Height(height), Pixels(std::size_t(width) * height * 4, 0) {}
    void Set(int x, int y, unsigned rgb, std::uint8_t alpha);
    void Blit(const Image& source, int left, int top);
};

// Draws one frame of a clip at a given pixel size: its shape filled with its colour, a darker outline,
// and for movie clips a light marker that circles round as the frames go on.
Image PaintFrame(const ClipRow& row, int frame, int width, int height);

} // namespace lumbrix::contentgen
