/*
 * Reads and writes the content's LZ4 picture file: a 20-byte little-endian header checked by
 * ReadSize, then blocks of whole rows, each a size prefix followed by LZ4 data. Decode checks the
 * header first, then decompresses each block straight into its rows of one uninitialised
 * PixelBuffer, throwing through Bad on short, oversized, damaged or trailing data. Encode writes
 * the same layout in the same order.
 */
#include "backends/canvas/Lz4Image.h"

#include "engine/util/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include <lz4.h>

namespace lumbrix::canvas {

namespace {

// Little-endian: the bytes 0x14 0x00 0x00 0x00 give 20. The caller makes sure at + 3 is inside the
// span.
uint32_t ReadU32(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Lowest byte first, the mirror of ReadU32.
void WriteU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The message reads, for example, "The LZ4 image has no valid header."
[[noreturn]] void Bad(const std::string& problem) {
    throw tarvel2d::InvalidDataException("The LZ4 image " + problem + ".");
}

} // namespace

bool Lz4Image::Starts(std::span<const uint8_t> bytes) {
    return bytes.size() >= Magic.size() && std::equal(Magic.begin(), Magic.end(), bytes.begin());
}

// The header holds the magic at 0, the version at 4, the width at 8, the height at 12 and the rows
// per block at 16. Width and height are written only when every check passes. Rows per block must
// be 1..h, which lets Decode's loop advance and fill the whole height.
bool Lz4Image::ReadSize(std::span<const uint8_t> bytes, int& width, int& height) {
    if (bytes.size() < HeaderSize || !Starts(bytes) || ReadU32(bytes, 4) != Version)
        return false;
    const uint32_t w = ReadU32(bytes, 8);
    const uint32_t h = ReadU32(bytes, 12);
    const uint32_t rows = ReadU32(bytes, 16);
    if (w < 1 || h < 1 || w > MaxSide || h > MaxSide || rows < 1 || rows > h)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

PixelBuffer Lz4Image::Decode(std::span<const uint8_t> bytes, int& width, int& height) {
    if (!ReadSize(bytes, width, height))
        Bad("has no valid header");
    // Read again because ReadSize does not hand it out; it is already known to be 1..height.
    const uint32_t rowsPerBlock = ReadU32(bytes, 16);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    PixelBuffer pixels(rowBytes * static_cast<std::size_t>(height));
    std::size_t at = HeaderSize;
    for (uint32_t row = 0; row < static_cast<uint32_t>(height); row += rowsPerBlock) {
        // The last block may be shorter: a height of 100 with 64 rows per block gives blocks at
        // row 0 (64 rows) and row 64 (36 rows).
        const uint32_t rows = std::min(rowsPerBlock, static_cast<uint32_t>(height) - row);
        // at never passes the end, because each packed size is checked against what remains, so
        // this subtraction cannot wrap.
        if (bytes.size() - at < 4)
            Bad("ends before the block of row " + std::to_string(row));
        const uint32_t packed = ReadU32(bytes, at);
        at += 4;
        // The size must also fit LZ4's int argument.
        if (packed > bytes.size() - at || packed > static_cast<uint32_t>(std::numeric_limits<int>::max()))
            Bad("has a block of row " + std::to_string(row) + " longer than the file");
        // At most 65536 · 16384 = 2^30 bytes, so it fits LZ4's int.
        const std::size_t expected = rowBytes * rows;
        const int made = LZ4_decompress_safe(reinterpret_cast<const char*>(bytes.data() + at),
                                             reinterpret_cast<char*>(pixels.Data() + rowBytes * row),
                                             static_cast<int>(packed), static_cast<int>(expected));
        // The block must fill its rows exactly. A short block would leave rows of the
        // uninitialised buffer unwritten.
        if (made < 0 || static_cast<std::size_t>(made) != expected)
            Bad("has a damaged block of row " + std::to_string(row));
        at += packed;
    }
    // Each byte must belong to a block.
    if (at != bytes.size())
        Bad("has bytes after its last block");
    return pixels;
}

std::vector<uint8_t> Lz4Image::Encode(int width, int height, std::span<const uint8_t> premultiplied,
                                      int rowsPerBlock) {
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide ||
        premultiplied.size() != static_cast<std::size_t>(width) * height * 4)
        throw tarvel2d::ArgumentException("The pixels do not match the image size.", "premultiplied");
    // For example, 64 rows with a height of 10 become 10, and 0 becomes 1.
    rowsPerBlock = std::clamp(rowsPerBlock, 1, height);
    std::vector<uint8_t> out(Magic.begin(), Magic.end());
    WriteU32(out, Version);
    WriteU32(out, static_cast<uint32_t>(width));
    WriteU32(out, static_cast<uint32_t>(height));
    WriteU32(out, static_cast<uint32_t>(rowsPerBlock));
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<char> block;
    for (int row = 0; row < height; row += rowsPerBlock) {
        const int rows = std::min(rowsPerBlock, height - row);
        const int size = static_cast<int>(rowBytes * rows);
        // LZ4's worst-case size, so compression always has room.
        block.resize(static_cast<std::size_t>(LZ4_compressBound(size)));
        const int packed = LZ4_compress_default(reinterpret_cast<const char*>(premultiplied.data() + rowBytes * row),
                                                block.data(), size, static_cast<int>(block.size()));
        if (packed <= 0)
            throw tarvel2d::InvalidOperationException("LZ4 could not compress the image.");
        // Size prefix, then the data, as Decode reads them.
        WriteU32(out, static_cast<uint32_t>(packed));
        out.insert(out.end(), block.begin(), block.begin() + packed);
    }
    return out;
}

} // namespace lumbrix::canvas
