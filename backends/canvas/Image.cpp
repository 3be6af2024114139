/*
 * Holds a premultiplied RGBA image together with per-block summaries that answer opacity and
 * visibility queries over rectangles. Decoding goes to Lz4Image for its own format and to
 * stb_image otherwise, after a size probe and a PNG chunk-length check. Summarise marks each block
 * that has a non-opaque texel or any nonzero byte and keeps summed-area tables of both marks, so
 * IsOpaque and ShrinkToVisible count the marked blocks in a range in constant time. The pixels can
 * be dropped and read again only when reload_ is set.
 */
#include "backends/canvas/Image.h"

#include "backends/canvas/Lz4Image.h"

#include "engine/util/Exceptions.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace lumbrix::canvas {

namespace {

// Atomic, so images built on different threads get distinct ids, starting at 1.
std::atomic<uint64_t> nextImageId{1};

// stb_image grows its buffer of a PNG's compressed data to each chunk's declared length before it
// reads the chunk, so a few bytes claiming a chunk of 2 GiB would cost that much. Such a file (which
// stb refuses anyway once its bytes run out) is refused before stb sees it.
bool PngChunksFit(std::span<const uint8_t> bytes) {
    // Input that is not a PNG passes; stb's own checks handle it.
    static constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < sizeof Signature || !std::equal(std::begin(Signature), std::end(Signature), bytes.begin()))
        return true;
    size_t at = sizeof Signature;
    // A chunk header needs its four length bytes and four type bytes; a shorter tail ends the
    // walk.
    while (bytes.size() - at >= 8) {
        // Big-endian length.
        const uint32_t length = (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                                (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]};
        const bool last = std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0;
        at += 8;
        // E.g. a length of 0x80000000 with 100 bytes left is refused.
        if (length > bytes.size() - at)
            return false;
        // Its data and the check sum after it.
        at += std::min<size_t>(bytes.size() - at, size_t{length} + 4);
        if (last)
            break;
    }
    return true;
}

} // namespace

Image::Image(int width, int height, std::vector<uint8_t> pixels)
    : Image(width, height, PixelBuffer::Copy(pixels)) {}

Image::Image(int width, int height, PixelBuffer pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)), id_(nextImageId++),
      token_(std::make_shared<int>(0)) {
    // A 3 × 2 image needs exactly 24 bytes; a zero or negative side is refused before any summary
    // is built.
    if (width <= 0 || height <= 0 || pixels_.Size() != static_cast<size_t>(width) * height * 4) {
        throw tarvel2d::ArgumentException("The pixels do not match the image size.", "pixels");
    }
    // Reads every pixel, so it must run while they are present.
    Summarise();
}

void Image::ReleasePixels() const {
    // Without reload_ the pixels stay, since they could not be read back.
    if (reload_)
        pixels_ = PixelBuffer();
}

void Image::RestorePixels() const {
    if (HasPixels())
        return;
    if (!reload_)
        throw tarvel2d::InvalidOperationException("The image's pixels were released and cannot be read again.");
    PixelBuffer pixels = reload_();
    // A reload must yield exactly width × height × 4 bytes.
    if (pixels.Size() != PixelBytes())
        throw tarvel2d::InvalidDataException("The image's file changed size since it was first read.");
    pixels_ = std::move(pixels);
}

void Image::Summarise() {
    const int width = width_;
    const int height = height_;
    // Rounded up, so a partial last block still counts.
    blocksWide_ = (width + OpacityBlock - 1) / OpacityBlock;
    const int blocksHigh = (height + OpacityBlock - 1) / OpacityBlock;
    std::vector<uint8_t> holed(static_cast<size_t>(blocksWide_) * blocksHigh, 0);
    std::vector<uint8_t> shown(holed.size(), 0);
    // A block's texels as whole words: all of their alphas 255, or any of their bytes set.
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels_.Data() + static_cast<size_t>(y) * width * 4;
        const size_t blocks = static_cast<size_t>(y / OpacityBlock) * blocksWide_;
        for (int bx = 0; bx < blocksWide_; ++bx) {
            const int end = std::min(width, (bx + 1) * OpacityBlock);
            uint32_t all = 0xFFFFFFFFu, any = 0;
            for (int x = bx * OpacityBlock; x < end; ++x) {
                uint32_t texel;
                std::memcpy(&texel, row + x * 4, 4);
                // AND over the words keeps the alpha byte 255 only if every texel's alpha is 255;
                // OR is nonzero if any byte is set.
                all &= texel;
                any |= texel;
            }
            uint8_t alpha;
            // Byte 3 of the word in memory order is the alpha, whatever the byte order, since
            // memcpy kept the texel's byte order.
            std::memcpy(&alpha, reinterpret_cast<const uint8_t*>(&all) + 3, 1);
            // OR-ed because every row of the block adds to its mark.
            holed[blocks + bx] |= alpha != 255 ? 1 : 0;
            shown[blocks + bx] |= any != 0 ? 1 : 0;
        }
    }
    const size_t stride = static_cast<size_t>(blocksWide_) + 1;
    auto sum = [&](const std::vector<uint8_t>& marked, std::vector<uint32_t>& table) {
        // One extra zero row and column, so entry (by+1, bx+1) counts the marked blocks in columns
        // 0..bx of rows 0..by.
        table.assign(stride * (blocksHigh + 1), 0);
        for (int by = 0; by < blocksHigh; ++by) {
            for (int bx = 0; bx < blocksWide_; ++bx) {
                table[(by + 1) * stride + bx + 1] = marked[static_cast<size_t>(by) * blocksWide_ + bx] +
                                                    table[by * stride + bx + 1] + table[(by + 1) * stride + bx] -
                                                    table[by * stride + bx];
            }
        }
    };
    sum(holed, holes_);
    sum(shown, visible_);
}

bool Image::ClampToBlocks(int& left, int& top, int& right, int& bottom, int& x0, int& y0, int& x1, int& y1) const {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    if (left >= right || top >= bottom) {
        return false;
    }
    x0 = left / OpacityBlock;
    y0 = top / OpacityBlock;
    // Half-open block range: right 17 with a block side of 16 gives (16)/16 + 1 = 2.
    x1 = (right - 1) / OpacityBlock + 1;
    y1 = (bottom - 1) / OpacityBlock + 1;
    return true;
}

uint32_t Image::BlockCount(const std::vector<uint32_t>& table, int x0, int y0, int x1, int y1) const {
    const size_t stride = static_cast<size_t>(blocksWide_) + 1;
    // Inclusion–exclusion over the summed table.
    return table[y1 * stride + x1] + table[y0 * stride + x0] - table[y0 * stride + x1] - table[y1 * stride + x0];
}

bool Image::ShrinkToVisible(int& left, int& top, int& right, int& bottom) const {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!ClampToBlocks(left, top, right, bottom, x0, y0, x1, y1)) {
        return false;
    }
    // Blocks x0..x1−1, y0..y1−1.
    auto count = [&](int ax, int ay, int bx, int by) { return BlockCount(visible_, ax, ay, bx, by); };
    if (count(x0, y0, x1, y1) == 0) {
        return false;
    }
    // Each loop stops because at least one visible block stays inside the shrinking range.
    while (count(x0, y0, x0 + 1, y1) == 0) {
        ++x0;
    }
    while (count(x1 - 1, y0, x1, y1) == 0) {
        --x1;
    }
    while (count(x0, y0, x1, y0 + 1) == 0) {
        ++y0;
    }
    while (count(x0, y1 - 1, x1, y1) == 0) {
        --y1;
    }
    // Kept within the clamped request; the block edges only narrow it.
    left = std::max(left, x0 * OpacityBlock);
    top = std::max(top, y0 * OpacityBlock);
    right = std::min(right, x1 * OpacityBlock);
    bottom = std::min(bottom, y1 * OpacityBlock);
    return true;
}

bool Image::IsOpaque(int left, int top, int right, int bottom) const {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Judged per whole block, so a hole in a touched block outside the rectangle still makes it
    // not opaque.
    return ClampToBlocks(left, top, right, bottom, x0, y0, x1, y1) && BlockCount(holes_, x0, y0, x1, y1) == 0;
}

bool Image::IsDecodable(std::span<const uint8_t> bytes) {
    int w = 0, h = 0;
    return ReadSize(bytes, w, h);
}

bool Image::ReadSize(std::span<const uint8_t> bytes, int& width, int& height) {
    if (Lz4Image::Starts(bytes))
        return Lz4Image::ReadSize(bytes, width, height);
    int channels = 0;
    // stb takes an int length, so larger inputs are refused.
    return !bytes.empty() && bytes.size() <= INT32_MAX &&
           stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) != 0;
}

PixelBuffer Image::DecodePixels(std::span<const uint8_t> bytes, int& width, int& height) {
    if (Lz4Image::Starts(bytes))
        return Lz4Image::Decode(bytes, width, height);
    if (!ReadSize(bytes, width, height))
        throw tarvel2d::InvalidDataException("The stream is not a supported image.");
    if (!PngChunksFit(bytes))
        throw tarvel2d::InvalidDataException("The PNG has a chunk longer than the file.");
    int channels = 0;
    // Four channels requested, so stb expands grey or RGB to RGBA.
    stbi_uc* decoded =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (decoded == nullptr)
        throw tarvel2d::InvalidDataException(std::string("The image could not be decoded: ") + stbi_failure_reason() +
                                             ".");
    const size_t size = static_cast<size_t>(width) * height * 4;
    PixelBuffer pixels(size);
    uint8_t* out = pixels.Data();
    // Premultiplied while copied out of the decoder's buffer.
    for (size_t i = 0; i < size; i += 4) {
        const unsigned a = decoded[i + 3];
        for (size_t c = 0; c < 3; ++c)
            out[i + c] = static_cast<uint8_t>((decoded[i + c] * a + 127) / 255);
        out[i + 3] = static_cast<uint8_t>(a);
    }
    stbi_image_free(decoded);
    return pixels;
}

std::shared_ptr<Image> Image::Decode(std::span<const uint8_t> bytes) {
    int w = 0, h = 0;
    try {
        PixelBuffer pixels = DecodePixels(bytes, w, h);
        return std::make_shared<Image>(w, h, std::move(pixels));
    } catch (const tarvel2d::InvalidDataException&) {
        return nullptr;
    }
}

} // namespace lumbrix::canvas
