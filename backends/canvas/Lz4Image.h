#pragma once

#include "backends/canvas/PixelBuffer.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace lumbrix::canvas {

// The content's own picture file: premultiplied RGBA 8888, top row first, in LZ4 blocks of whole
// rows. It decodes several times faster than PNG and needs no premultiplying; the content build
// writes it beside each atlas's PNG.
//
//   "LZ4I"  u32 version (1)  u32 width  u32 height  u32 rows per block
//   per block: u32 compressed size, then the block (rows × width × 4 bytes once decoded)
//
// Numbers are little-endian. Sides run from 1 to MaxSide.
class Lz4Image {
public:
    static constexpr std::array<uint8_t, 4> Magic{'L', 'Z', '4', 'I'};
    static constexpr uint32_t Version = 1;
    static constexpr int MaxSide = 16384;
    static constexpr int HeaderSize = 20;

    // Whether the bytes start with the magic.
    static bool Starts(std::span<const uint8_t> bytes);
    // The size in the header; false when the header is short, of another version or out of range.
    static bool ReadSize(std::span<const uint8_t> bytes, int& width, int& height);
    // The pixels; an InvalidDataException saying what is wrong with a bad file.
    static PixelBuffer Decode(std::span<const uint8_t> bytes, int& width, int& height);
    static std::vector<uint8_t> Encode(int width, int height, std::span<const uint8_t> premultiplied,
                                       int rowsPerBlock = 64);
};

} // namespace lumbrix::canvas
