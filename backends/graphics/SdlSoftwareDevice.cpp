#include "backends/graphics/SdlSoftwareDevice.h"

#include "engine/util/Exceptions.h"
#include "engine/util/WorkerPool.h"
#include "backends/canvas/raster/RasterCanvas.h"
#include "backends/graphics/GlHintScope.h"
#include "backends/graphics/GraphicsDeviceLog.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace lumbrix {

namespace {

// Bands of rows drawn at once: one per core, up to four.
int BandsForThisMachine() {
    return std::clamp(tarvel2d::WorkerPool::Cores(), 1, 4);
}

constexpr size_t MostRectsSent = 16;

#if defined(__SSE2__) && defined(__GNUC__)
// Eight pixels a step, red and blue traded by one byte shuffle; kept is the target's byte kept
// (the unused one of XRGB), none for ARGB. Returns the pixels done, a multiple of eight.
__attribute__((target("avx2"))) int SwapRedBlueWide(int width, const uint8_t* source, uint8_t* target, uint32_t kept) {
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5, 4,
                                           7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m256i keptMask = _mm256_set1_epi32(static_cast<int>(kept));
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        __m256i out = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + x * 4)), order);
        if (kept != 0) {
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(target + x * 4));
            out = _mm256_or_si256(_mm256_andnot_si256(keptMask, out), _mm256_and_si256(d, keptMask));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + x * 4), out);
    }
    // The callers' SSE code runs slowly while the upper halves hold values (GCC adds this itself
    // only when optimising fully).
    _mm256_zeroupper();
    return x;
}

bool HasWideSwap() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

void Check(int sdlResult) {
    if (sdlResult != 0) {
        throw tarvel2d::InvalidOperationException(SDL_GetError());
    }
}

} // namespace

SdlSoftwareDevice::~SdlSoftwareDevice() {
    try {
        if (!IsDisposed()) {
            Dispose();
        }
    } catch (...) {
    }
}

void SdlSoftwareDevice::Initialize() {
    CheckThread();
    auto* hints = Lifetime().Own(std::make_unique<GlHintScope>());
    // The frame is drawn on the CPU: the window's framebuffer should be SDL's plain memory one, not
    // a GL texture behind it.
    hints->Set("SDL_FRAMEBUFFER_ACCELERATION", "0");

    SDL_Window* window = CreateWindow(0);
    direct_ = SDL_GetWindowSurface(window) != nullptr;
    if (!direct_) {
        renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_ == nullptr) {
            throw tarvel2d::InvalidOperationException(
                std::string("SDL could not create a software renderer: ") + SDL_GetError());
        }
        SDL_Renderer* renderer = renderer_;
        Lifetime().OwnRelease([this, renderer] {
            SDL_DestroyRenderer(renderer);
            renderer_ = nullptr;
        });
    }
    Lifetime().OwnRelease([this] { ReleasePixels(); });

    GraphicsDeviceLog::Adapter(GraphicsBackendKind::Software,
                               direct_ ? "CPU canvas into the SDL window surface"
                                       : "CPU canvas through the SDL software renderer",
                               "CPU");
    Fault("after-device");
}

canvas::RasterCanvas& SdlSoftwareDevice::Raster() {
    return static_cast<canvas::RasterCanvas&>(Canvas());
}

bool SdlSoftwareDevice::AcquireFrame() {
    FinishFrame();
    int width = 0;
    int height = 0;
    if (!GetDrawableSize(width, height)) {
        return false;
    }
    if (direct_) {
        // SDL makes a new surface after the window changes size; its size is the frame's.
        SDL_Surface* surface = SDL_GetWindowSurface(Window());
        if (surface == nullptr) {
            throw tarvel2d::InvalidOperationException(std::string("SDL could not give the window surface: ") +
                                                      SDL_GetError());
        }
        width = surface->w;
        height = surface->h;
    }
    if (!HasSurface() || width != Width() || height != Height()) {
        Resize(width, height);
    }
    return true;
}

void SdlSoftwareDevice::Resize(int width, int height) {
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    Fault("before-surface");

    const int64_t rowBytes = static_cast<int64_t>(width) * 4;
    if (rowBytes > INT32_MAX) {
        throw tarvel2d::OverflowException("Arithmetic operation resulted in an overflow.");
    }
    // A new size keeps the canvas (its glyphs and workers).
    if (HasSurface()) {
        Canvas().Resize(width, height);
    } else {
        auto raster = std::make_unique<canvas::RasterCanvas>(width, height);
        raster->SetBands(BandsForThisMachine());
        SetSurface(std::move(raster));
    }
    if (!direct_) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, width,
                                     height);
        if (texture_ == nullptr) {
            throw tarvel2d::InvalidOperationException(
                std::string("SDL could not create the frame texture: ") + SDL_GetError());
        }
        Check(SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE));
    }
    SetSize(width, height);
    Fault("after-surface");
}

void SdlSoftwareDevice::ReleasePixels() {
    // The canvas waits for its threads as it goes; the frame they drew is not sent.
    presenting_ = false;
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    ClearSurface();
}

void SdlSoftwareDevice::SetRegion(const canvas::TileRegion* region) {
    Raster().SetRegion(region);
}

void SdlSoftwareDevice::Present() {
    PresentChanged({});
}

void SdlSoftwareDevice::PresentChanged(std::span<const canvas::IRect> changed) {
    CheckThread();
    FinishFrame();
    const int pitch = Width() * 4;
    const canvas::IRect whole{0, 0, Width(), Height()};
    std::span<const canvas::IRect> areas = changed.empty() ? std::span<const canvas::IRect>(&whole, 1) : changed;
    if (direct_) {
        SDL_Surface* surface = SDL_GetWindowSurface(Window());
        if (surface == nullptr || surface->w != Width() || surface->h != Height()) {
            Raster().Flush();
            shownSurface_ = nullptr;
            return; // the window changed size since the frame was drawn; the next frame fits
        }
        // A surface SDL made anew holds nothing of the last frame: it gets the whole frame.
        if (surface->pixels != shownSurface_) {
            areas = std::span<const canvas::IRect>(&whole, 1);
            shownSurface_ = surface->pixels;
        }
        // The canvas's pixels are RGBA in memory (ABGR8888 to SDL), the surface's usually XRGB: each
        // changed rectangle is converted into it, strip by strip as the canvas's threads draw them,
        // and only those are sent, once all are drawn.
        pending_.clear();
        for (const canvas::IRect& area : areas) {
            const canvas::IRect in = canvas::IRect::Intersect(area, whole);
            if (!in.IsEmpty())
                pending_.push_back({in.Left, in.Top, in.Right - in.Left, in.Bottom - in.Top});
        }
        std::vector<SDL_Rect> changedRects = pending_;
        // Each rectangle is a request of its own to the X server, and the server then copies the
        // pixels once more: many small ones cost more than a few around them. The pixels around
        // the changes are the last frame's, already in the surface.
        if (pending_.size() > MostRectsSent)
            pending_ = GatherRects(pending_, Height(), MostRectsSent);
        const int bytes = surface->format->BytesPerPixel;
        const uint32_t format = surface->format->format;
        uint8_t* const to = static_cast<uint8_t*>(surface->pixels);
        const int toPitch = surface->pitch;
        presenting_ = true;
        Raster().Start([rects = std::move(changedRects), pitch, bytes, format, to,
                        toPitch](const canvas::IRect& rows, const std::vector<uint8_t>& frame) {
            for (const SDL_Rect& rect : rects) {
                const canvas::IRect in =
                    canvas::IRect::Intersect({rect.x, rect.y, rect.x + rect.w, rect.y + rect.h}, rows);
                if (in.IsEmpty())
                    continue;
                ConvertPixels(in.Right - in.Left, in.Bottom - in.Top,
                              &frame[static_cast<size_t>(in.Top) * pitch + static_cast<size_t>(in.Left) * 4], pitch,
                              format,
                              to + static_cast<ptrdiff_t>(in.Top) * toPitch + static_cast<ptrdiff_t>(in.Left) * bytes,
                              toPitch);
            }
        });
        return;
    }
    const std::vector<uint8_t>& frame = Raster().Pixels();
    Check(SDL_UpdateTexture(texture_, nullptr, frame.data(), pitch));
    Check(SDL_RenderCopy(renderer_, texture_, nullptr, nullptr));
    SDL_RenderPresent(renderer_);
}

void SdlSoftwareDevice::ConvertPixels(int width, int height, const uint8_t* from, int fromPitch, uint32_t format,
                                      uint8_t* to, int toPitch) {
    // SDL converts these a pixel at a time through its general blitter; here red and blue trade
    // places four pixels a step. Into XRGB, SDL keeps the surface's unused byte; into ARGB, alpha.
    const bool keepsUnused = format == SDL_PIXELFORMAT_RGB888;
    if (!keepsUnused && format != SDL_PIXELFORMAT_ARGB8888) {
        Check(SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ABGR8888, from, fromPitch, format, to, toPitch));
        return;
    }
    const uint32_t kept = keepsUnused ? 0xFF000000u : 0u, taken = keepsUnused ? 0x0000FF00u : 0xFF00FF00u;
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = from + static_cast<ptrdiff_t>(y) * fromPitch;
        uint8_t* target = to + static_cast<ptrdiff_t>(y) * toPitch;
        int x = 0;
#if defined(__SSE2__) && defined(__GNUC__)
        if (HasWideSwap())
            x = SwapRedBlueWide(width, source, target, kept);
#endif
#if defined(__SSE2__)
        const __m128i redBlue = _mm_set1_epi32(0x00FF00FF), keptMask = _mm_set1_epi32(static_cast<int>(kept)),
                      takenMask = _mm_set1_epi32(static_cast<int>(taken));
        for (; x + 4 <= width; x += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x * 4));
            const __m128i rb = _mm_and_si128(s, redBlue);
            const __m128i swapped = _mm_and_si128(_mm_or_si128(_mm_slli_epi32(rb, 16), _mm_srli_epi32(rb, 16)), redBlue);
            __m128i out = _mm_or_si128(swapped, _mm_and_si128(s, takenMask));
            if (keepsUnused) {
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + x * 4));
                out = _mm_or_si128(out, _mm_and_si128(d, keptMask));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x * 4), out);
        }
#endif
        for (; x < width; ++x) {
            uint32_t s, d;
            std::memcpy(&s, source + x * 4, 4);
            std::memcpy(&d, target + x * 4, 4);
            const uint32_t rb = s & 0x00FF00FFu;
            const uint32_t out = ((rb << 16 | rb >> 16) & 0x00FF00FFu) | (s & taken) | (d & kept);
            std::memcpy(target + x * 4, &out, 4);
        }
    }
}

std::vector<SDL_Rect> SdlSoftwareDevice::GatherRects(std::span<const SDL_Rect> rects, int height, size_t most) {
    const int bands = static_cast<int>(std::max<size_t>(most, 1));
    const int band = std::max(1, (height + bands - 1) / bands);
    std::vector<canvas::IRect> around(static_cast<size_t>(bands));
    for (const SDL_Rect& r : rects) {
        if (r.w <= 0 || r.h <= 0)
            continue;
        const int first = std::clamp(r.y / band, 0, bands - 1), last = std::clamp((r.y + r.h - 1) / band, 0, bands - 1);
        for (int b = first; b <= last; ++b) {
            const canvas::IRect part{r.x, std::max(r.y, b * band), r.x + r.w, std::min(r.y + r.h, (b + 1) * band)};
            if (part.IsEmpty())
                continue;
            canvas::IRect& box = around[static_cast<size_t>(b)];
            box = box.IsEmpty() ? part
                                : canvas::IRect{std::min(box.Left, part.Left), std::min(box.Top, part.Top),
                                                std::max(box.Right, part.Right), std::max(box.Bottom, part.Bottom)};
        }
    }
    std::vector<SDL_Rect> gathered;
    for (const canvas::IRect& box : around)
        if (!box.IsEmpty())
            gathered.push_back({box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top});
    return gathered;
}

void SdlSoftwareDevice::FinishFrame() {
    if (!presenting_)
        return;
    presenting_ = false;
    Raster().Settle();
    // No one asks SDL for the window surface while the frame is drawn into it, so SDL still holds
    // it unless the window changed size meanwhile: then SDL refuses to send it, and the frame that
    // no longer fits is passed over; the next, drawn for the new size, goes whole to the new surface.
    if (pending_.empty())
        return;
    const int sent = SDL_UpdateWindowSurfaceRects(Window(), pending_.data(), static_cast<int>(pending_.size()));
    if (sent != 0)
        shownSurface_ = nullptr;
}

} // namespace lumbrix
