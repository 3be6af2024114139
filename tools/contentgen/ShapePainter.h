#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ClipList.h"

namespace lumbrix::contentgen {

struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels; // RGBA, rows top to bottom, straight alpha

    Image(int width, int height) : Width(width), Height(height), Pixels(std::size_t(width) * height * 4, 0) {}
    void Set(int x, int y, unsigned rgb, std::uint8_t alpha);
    void Blit(const Image& source, int left, int top);
};

// The font that text looks (digits, chapter names, logos, hint words) are drawn with.
void LoadPainterFont(const std::string& path);

// Draws one frame of a row at a given pixel size in the row's look ("hero", "eye", "spikes", "spring",
// "landscape", ...; see the looks in ShapePainter.cpp). Drawings are made in the row's own units and
// scaled, so the half-size atlas shows the same picture. Each frame of a movie clip differs from the
// others.
Image PaintFrame(const ClipRow& row, int frame, int width, int height);

} // namespace lumbrix::contentgen
