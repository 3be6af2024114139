#pragma once

#include "backends/canvas/PixelBuffer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace lumbrix::canvas {

// A decoded picture as premultiplied RGBA 8888, top row first. Each canvas uploads it to its own
// context on first use. Once uploaded, its pixels may be released (the texture holds them); the
// block summaries stay. A canvas that needs them again (a new context after a lost device) gets
// them back through the image's reload, which decodes its file again.
class Image {
public:
    using Reload = std::function<PixelBuffer()>;

    // Pixels are premultiplied RGBA, width·height·4 bytes.
    Image(int width, int height, std::vector<uint8_t> pixels);
    Image(int width, int height, PixelBuffer pixels);

    // Whether the bytes start an image format the decoder knows (PNG or the content's LZ4 form).
    static bool IsDecodable(std::span<const uint8_t> bytes);
    // The size in the file's header, without decoding; false when the format is unknown.
    static bool ReadSize(std::span<const uint8_t> bytes, int& width, int& height);
    // The pixels at the image's own size, premultiplied; an InvalidDataException saying what is
    // wrong when they cannot be decoded.
    static PixelBuffer DecodePixels(std::span<const uint8_t> bytes, int& width, int& height);
    // The image at its own size, premultiplied; null when it cannot be decoded.
    static std::shared_ptr<Image> Decode(std::span<const uint8_t> bytes);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Empty once released.
    std::span<const uint8_t> Pixels() const { return pixels_.Bytes(); }
    bool HasPixels() const { return !pixels_.Empty(); }
    std::size_t PixelBytes() const { return static_cast<std::size_t>(width_) * height_ * 4; }
    // Frees the pixels; the summaries stay. Only an image with a reload lets them go.
    void ReleasePixels() const;
    // Brings released pixels back through the reload; an InvalidDataException when it fails.
    void RestorePixels() const;
    void SetReload(Reload reload) { reload_ = std::move(reload); }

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

    void Summarise();

    int width_;
    int height_;
    // Mutable: released after the upload and restored for a new context, on the main thread.
    mutable PixelBuffer pixels_;
    Reload reload_;
    // Summed counts of blocks holding a texel that is not fully opaque: (blocksWide + 1) per row.
    std::vector<uint32_t> holes_;
    // The same for blocks holding a texel other than transparent black.
    std::vector<uint32_t> visible_;
    int blocksWide_ = 0;
    uint64_t id_;
    std::shared_ptr<void> token_;
};

} // namespace lumbrix::canvas
