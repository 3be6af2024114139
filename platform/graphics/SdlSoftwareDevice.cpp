/*
 * The frame is drawn on the CPU by a RasterCanvas and shown either straight in the window's
 * surface or, when SDL gives none, through a software renderer and a streaming texture. Initialize
 * picks the path and hands the renderer and the pixels to the device's lifetime for release. Each
 * frame, AcquireFrame reads the drawable size and resizes the canvas, and the texture if one is
 * used, when the size has changed. Present then flushes the canvas's kept draws and converts or
 * copies the pixels out.
 */
#include "platform/graphics/SdlSoftwareDevice.h"

#include "engine/util/Exceptions.h"
#include "platform/canvas/raster/RasterCanvas.h"
#include "platform/graphics/GlHintScope.h"
#include "platform/graphics/GraphicsDeviceLog.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>

namespace lumbrix {

namespace {

// Bands of rows drawn at once: one per core, up to four.
int BandsForThisMachine() {
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
    // band.
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 4u));
}

void Check(int sdlResult) {
    // SDL reports success as 0; any other result becomes an exception carrying SDL's error text.
    if (sdlResult != 0) {
        throw tarvel2d::InvalidOperationException(SDL_GetError());
    }
}

} // namespace

SdlSoftwareDevice::~SdlSoftwareDevice() {
    // Exceptions from Dispose are swallowed, since a destructor must not throw.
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
    // Without a window surface, the frame goes through a software renderer instead.
    direct_ = SDL_GetWindowSurface(window) != nullptr;
    if (!direct_) {
        renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_ == nullptr) {
            throw tarvel2d::InvalidOperationException(
                std::string("SDL could not create a software renderer: ") + SDL_GetError());
        }
        SDL_Renderer* renderer = renderer_;
        // The release destroys the renderer made here and clears renderer_, so no later call uses
        // a dangling pointer.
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
    int width = 0;
    int height = 0;
    // With no drawable size, no frame is drawn this time.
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
    // The first frame has no surface yet and always resizes.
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
    // Four bytes per pixel must fit SDL's int pitch: a width of 600,000,000 gives 2.4e9 bytes,
    // above INT32_MAX.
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
        // ABGR8888 is SDL's name for the canvas's RGBA byte order; the texture streams because it
        // is rewritten every frame.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, width,
                                     height);
        if (texture_ == nullptr) {
            throw tarvel2d::InvalidOperationException(
                std::string("SDL could not create the frame texture: ") + SDL_GetError());
        }
        // With no blending, the copy replaces the target, so the frame's alpha does not mix with
        // what was there.
        Check(SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE));
    }
    // The size is recorded only after the canvas and the texture both exist at it.
    SetSize(width, height);
    Fault("after-surface");
}

void SdlSoftwareDevice::ReleasePixels() {
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    ClearSurface();
}

void SdlSoftwareDevice::Present() {
    CheckThread();
    // Pixels flushes every draw kept for the frame before the pixels are read.
    const std::vector<uint8_t>& frame = Raster().Pixels();
    const int pitch = Width() * 4;
    if (direct_) {
        SDL_Surface* surface = SDL_GetWindowSurface(Window());
        if (surface == nullptr || surface->w != Width() || surface->h != Height()) {
            return; // the window changed size since the frame was drawn; the next frame fits
        }
        // The canvas's pixels are RGBA in memory (ABGR8888 to SDL), the surface's usually XRGB.
        Check(SDL_ConvertPixels(Width(), Height(), SDL_PIXELFORMAT_ABGR8888, frame.data(), pitch,
                                surface->format->format, surface->pixels, surface->pitch));
        Check(SDL_UpdateWindowSurface(Window()));
        return;
    }
    // The texture path has the same row pitch as the direct path.
    Check(SDL_UpdateTexture(texture_, nullptr, frame.data(), pitch));
    Check(SDL_RenderCopy(renderer_, texture_, nullptr, nullptr));
    SDL_RenderPresent(renderer_);
}

} // namespace lumbrix
