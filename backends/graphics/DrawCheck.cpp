/*
 * Draws the validation gradient and reads a frame's pixels back to tell whether the device drew
 * anything.
 */
#include "backends/graphics/DrawCheck.h"

#include "engine/util/Exceptions.h"

#include <algorithm>
#include <cstdio>

namespace lumbrix {

void DrawCheck::Draw(canvas::Canvas* canvas, int width, int height) {
    if (canvas == nullptr) {
        throw tarvel2d::ArgumentNullException("canvas");
    }
    canvas->Clear(0xFF000000u);
    canvas::Paint paint;
    paint.Shader = canvas::Shader::MakeLinearGradient(
        {0.0f, 0.0f}, {static_cast<float>(width), static_cast<float>(height)}, 0xFFFF0000u, 0xFF0000FFu);
    canvas->DrawRect({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, paint);
}

bool DrawCheck::Drew(uint32_t argb) {
    // Any non-zero alpha counts as drawn, except opaque black.
    return (argb >> 24) != 0 && argb != 0xFF000000u;
}

uint32_t DrawCheck::PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    // Rejects a pixel outside the row width or one that would read past the buffer's end.
    if (x < 0 || y < 0 || x >= width || at + 4 > rgba.size()) {
        throw tarvel2d::ArgumentOutOfRangeException("x");
    }
    uint32_t r = rgba[at];
    uint32_t g = rgba[at + 1];
    uint32_t b = rgba[at + 2];
    uint32_t a = rgba[at + 3];
    if (a != 0 && a != 255) {
        // Rounded division back to straight colour, capped at 255: a=128 and c=64 give
        // (16320+64)/128 = 128.
        auto unpremultiply = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
        r = unpremultiply(r);
        g = unpremultiply(g);
        b = unpremultiply(b);
    } else if (a == 0) {
        r = g = b = 0;
    }
    return (a << 24) | (r << 16) | (g << 8) | b;
}

std::string DrawCheck::Hex(uint32_t argb) {
    // Ten bytes fit "#", eight hex digits and the terminating NUL.
    char text[10];
    std::snprintf(text, sizeof text, "#%08x", argb);
    return text;
}

} // namespace lumbrix
