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
// them, since touching fresh memory page by page is a large part of decoding an atlas.
class PixelBuffer {
public:
    PixelBuffer() = default;
    explicit PixelBuffer(std::size_t bytes);
    static PixelBuffer Copy(std::span<const uint8_t> bytes);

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
