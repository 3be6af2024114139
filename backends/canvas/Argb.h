#pragma once

#include <array>
#include <cstdint>

namespace lumbrix::canvas {

// One channel of an ARGB colour (shift 24 alpha, 16 red, 8 green, 0 blue).
constexpr uint8_t ArgbChannel(uint32_t argb, int shift) {
    return static_cast<uint8_t>((argb >> shift) & 0xFF);
}

// Premultiplied RGBA bytes of an unpremultiplied ARGB colour, as the GPU canvases upload it.
inline std::array<uint8_t, 4> PremultipliedRgba(uint32_t argb) {
    const unsigned a = ArgbChannel(argb, 24);
    auto mul = [a](unsigned c) { return static_cast<uint8_t>((c * a + 127) / 255); };
    return {mul(ArgbChannel(argb, 16)), mul(ArgbChannel(argb, 8)), mul(ArgbChannel(argb, 0)), static_cast<uint8_t>(a)};
}

} // namespace lumbrix::canvas
