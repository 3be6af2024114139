#include "backends/canvas/PixelBuffer.h"

#include <cstring>
#include <new>

#include <sys/mman.h>

namespace lumbrix::canvas {

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

} // namespace

void PixelRelease::operator()(uint8_t* data) const {
    if (Mapped != 0)
        munmap(data, Mapped);
    else
        delete[] data;
}

PixelBuffer::PixelBuffer(std::size_t bytes) : size_(bytes) {
    if (bytes == 0)
        return;
    if (bytes < HugePage) {
        data_ = std::unique_ptr<uint8_t, PixelRelease>(new uint8_t[bytes], PixelRelease{});
        return;
    }
    // Mapped on a huge-page boundary, so the whole buffer can be backed by huge pages.
    const std::size_t mapped = (bytes + HugePage - 1) / HugePage * HugePage;
    void* area = mmap(nullptr, mapped + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(area);
    const uintptr_t aligned = (start + HugePage - 1) / HugePage * HugePage;
    if (aligned > start)
        munmap(area, aligned - start);
    const uintptr_t end = start + mapped + HugePage;
    if (end > aligned + mapped)
        munmap(reinterpret_cast<void*>(aligned + mapped), end - (aligned + mapped));
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), mapped, MADV_HUGEPAGE);
#endif
    data_ = std::unique_ptr<uint8_t, PixelRelease>(reinterpret_cast<uint8_t*>(aligned), PixelRelease{mapped});
}

PixelBuffer PixelBuffer::Copy(std::span<const uint8_t> bytes) {
    PixelBuffer buffer(bytes.size());
    if (!bytes.empty())
        std::memcpy(buffer.Data(), bytes.data(), bytes.size());
    return buffer;
}

} // namespace lumbrix::canvas
