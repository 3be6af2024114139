#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace lumbrix::canvas {

// A decoded picture kept on the CPU as premultiplied RGBA 8888, top row first. Each canvas
// uploads it to its own context on first use, so a new context after a lost device simply
// uploads it again.
class Image {
public:
    // Pixels are premultiplied RGBA, width·height·4 bytes.
    Image(int width, int height, std::vector<uint8_t> pixels);

    // Whether the bytes start an image format the decoder knows.
    static bool IsDecodable(std::span<const uint8_t> bytes);
    // The image at its own size, premultiplied; null when it cannot be decoded.
    static std::shared_ptr<Image> Decode(std::span<const uint8_t> bytes);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }

    // Process-unique; canvases key their uploads on it.
    uint64_t Id() const { return id_; }
    // Expires when the image is destroyed, so canvases can free its upload.
    std::weak_ptr<void> Token() const { return token_; }

    // Texels are summarised in square blocks of this side for IsOpaque.
    static constexpr int OpacityBlock = 8;
    // Whether every texel of the rectangle (texel columns left..right−1, rows top..bottom−1,
    // clamped to the image) is fully opaque; false for an empty rectangle. Answered from whole
    // blocks, so a partly transparent block near the rectangle makes it false.
    bool IsOpaque(int left, int top, int right, int bottom) const;
    // Shrinks the rectangle (texel columns left..right−1, rows top..bottom−1, clamped to the image)
    // to the whole blocks in it that hold a texel other than transparent black; false when it has
    // none. Outside them every texel of the rectangle is transparent black.
    bool ShrinkToVisible(int& left, int& top, int& right, int& bottom) const;

private:
    // Clamps the rectangle to the image and gives the blocks x0..x1−1, y0..y1−1 it touches; false
    // when nothing is left.
    bool ClampToBlocks(int& left, int& top, int& right, int& bottom, int& x0, int& y0, int& x1, int& y1) const;
    // Blocks x0..x1−1, y0..y1−1 counted in a summed table.
    uint32_t BlockCount(const std::vector<uint32_t>& table, int x0, int y0, int x1, int y1) const;

    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    // Summed counts of blocks holding a texel that is not fully opaque: (blocksWide + 1) per row.
    std::vector<uint32_t> holes_;
    // The same for blocks holding a texel other than transparent black.
    std::vector<uint32_t> visible_;
    int blocksWide_ = 0;
    uint64_t id_;
    std::shared_ptr<void> token_;
};

} // namespace lumbrix::canvas
