#include "platform/host/IconBitmap.h"

#include <cmath>

namespace lumbrix {

namespace {

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// A green one-eyed blob on a transparent ground: body disc, white eye, dark pupil.
uint32_t PixelAt(int x, int y) {
    float fx = static_cast<float>(x) + 0.5f - 128.0f;
    float fy = static_cast<float>(y) + 0.5f - 140.0f;
    float body = std::sqrt(fx * fx + fy * fy * 1.2f);
    if (body > 100.0f) {
        return 0x00000000;
    }
    float ex = static_cast<float>(x) + 0.5f - 128.0f;
    float ey = static_cast<float>(y) + 0.5f - 120.0f;
    float eye = std::sqrt(ex * ex + ey * ey);
    if (eye < 18.0f) {
        return 0xFF202020;
    }
    if (eye < 42.0f) {
        return 0xFFFFFFFF;
    }
    uint32_t shade = static_cast<uint32_t>(150.0f + 80.0f * (1.0f - body / 100.0f));
    return 0xFF000000u | (40u << 16) | (shade << 8) | 60u;
}

std::vector<uint8_t> Build() {
    const int size = 256;
    const uint32_t pixelBytes = size * size * 4;
    const uint32_t headerBytes = 14 + 108;
    std::vector<uint8_t> out;
    out.reserve(headerBytes + pixelBytes);
    // File header.
    out.push_back('B');
    out.push_back('M');
    PutLe(out, headerBytes + pixelBytes, 4);
    PutLe(out, 0, 4);
    PutLe(out, headerBytes, 4);
    // BITMAPV4HEADER with explicit channel masks so the alpha channel is kept.
    PutLe(out, 108, 4);
    PutLe(out, size, 4);
    PutLe(out, size, 4); // positive: bottom row first
    PutLe(out, 1, 2);
    PutLe(out, 32, 2);
    PutLe(out, 3, 4); // BI_BITFIELDS
    PutLe(out, pixelBytes, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0x00FF0000, 4);
    PutLe(out, 0x0000FF00, 4);
    PutLe(out, 0x000000FF, 4);
    PutLe(out, 0xFF000000, 4);
    PutLe(out, 0x73524742, 4); // "sRGB"
    for (int i = 0; i < 12; ++i) {
        PutLe(out, 0, 4); // end points and gamma
    }
    for (int row = size - 1; row >= 0; --row) {
        for (int x = 0; x < size; ++x) {
            PutLe(out, PixelAt(x, row), 4);
        }
    }
    return out;
}

} // namespace

std::vector<uint8_t> IconBitmap::Rgba() {
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(Size) * Size * 4);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            uint32_t argb = PixelAt(x, y);
            rgba.push_back(static_cast<uint8_t>(argb >> 16));
            rgba.push_back(static_cast<uint8_t>(argb >> 8));
            rgba.push_back(static_cast<uint8_t>(argb));
            rgba.push_back(static_cast<uint8_t>(argb >> 24));
        }
    }
    return rgba;
}

const std::vector<uint8_t>& IconBitmap::Bytes() {
    static const std::vector<uint8_t> bytes = Build();
    return bytes;
}

} // namespace lumbrix
