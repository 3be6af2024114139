#include "backends/canvas/PixelBuffer.h"

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace lumbrix::canvas {

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

// Mapped buffers let go, kept for the next of about their size.
class Spares {
public:
    // Keeps a buffer when there is room; false when the caller must unmap it.
    bool Keep(uint8_t* data, std::size_t mapped) {
        std::lock_guard lock(mutex_);
        if (bytes_ + mapped > PixelBuffer::SpareLimit)
            return false;
        areas_.push_back({data, mapped});
        bytes_ += mapped;
        return true;
    }
    // The smallest kept buffer of at least mapped bytes and not a quarter more; none: null.
    uint8_t* Take(std::size_t mapped, std::size_t& taken) {
        std::lock_guard lock(mutex_);
        auto best = areas_.end();
        for (auto a = areas_.begin(); a != areas_.end(); ++a)
            if (a->Mapped >= mapped && a->Mapped <= mapped + mapped / 4 && (best == areas_.end() || a->Mapped < best->Mapped))
                best = a;
        if (best == areas_.end())
            return nullptr;
        uint8_t* data = best->Data;
        taken = best->Mapped;
        bytes_ -= taken;
        areas_.erase(best);
        return data;
    }
    std::size_t Bytes() {
        std::lock_guard lock(mutex_);
        return bytes_;
    }

private:
    struct Area {
        uint8_t* Data;
        std::size_t Mapped;
    };
    std::mutex mutex_;
    std::vector<Area> areas_;
    std::size_t bytes_ = 0;
};

// Never destroyed: buffers held by other objects that outlive it at exit still come back here.
Spares& KeptSpares() {
    static Spares* spares = new Spares;
    return *spares;
}

} // namespace

void PixelRelease::operator()(uint8_t* data) const {
    if (Mapped == 0)
        delete[] data;
    else if (!KeptSpares().Keep(data, Mapped))
        munmap(data, Mapped);
}

std::size_t PixelBuffer::SpareBytes() {
    return KeptSpares().Bytes();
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
    std::size_t taken = 0;
    if (uint8_t* spare = KeptSpares().Take(mapped, taken)) {
        data_ = std::unique_ptr<uint8_t, PixelRelease>(spare, PixelRelease{taken});
        return;
    }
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
