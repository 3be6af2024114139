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

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    uint64_t id_;
    std::shared_ptr<void> token_;
};

} // namespace lumbrix::canvas
