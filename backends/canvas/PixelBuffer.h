#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace lumbrix::canvas {

// Frees a PixelBuffer's bytes: unmaps what was mapped, deletes the rest.
struct PixelRelease {
    std::size_t Mapped = 0; // 0: from operator new[]
    void operator()(uint8_t* data) const;
};

// Bytes for a decoded picture, left uninitialised: the decoder writes every one of them, so zeroing
// them first would only cost time. A large buffer is asked for in huge pages where the system gives
// them, since touching fresh memory page by page is a large part of decoding an atlas. A large
// buffer let go is kept (up to SpareLimit bytes in all) for the next one of about its size: a screen
// that trades one background for another, as the menu's turn does, then decodes into memory already
// touched instead of faulting in fresh pages while frames are drawn.
class PixelBuffer {
public:
    static constexpr std::size_t SpareLimit = std::size_t{32} << 20;

    PixelBuffer() = default;
    explicit PixelBuffer(std::size_t bytes);
    static PixelBuffer Copy(std::span<const uint8_t> bytes);
    // The bytes of large buffers let go and kept for reuse.
    static std::size_t SpareBytes();

    uint8_t* Data() { return data_.get(); }
    const uint8_t* Data() const { return data_.get(); }
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    std::span<const uint8_t> Bytes() const { return {data_.get(), size_}; }

private:
    std::unique_ptr<uint8_t, PixelRelease> data_;
    std::size_t size_ = 0;
};

} // namespace lumbrix::canvas
