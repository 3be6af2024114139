#include "platform/canvas/gl/GlCanvas.h"
#include "platform/graphics/SdlSoftwareDevice.h"

#include "engine/util/Exceptions.h"
#include "platform/graphics/GlHintScope.h"
#include "platform/graphics/GraphicsDeviceLog.h"

#include <cstdint>
#include <string>

namespace lumbrix {

SdlSoftwareDevice::~SdlSoftwareDevice() {
    try {
        if (!IsDisposed()) {
            Dispose();
        }
    } catch (...) {
    }
}

std::optional<canvas::PixelOrder> SdlSoftwareDevice::OrderFor(uint32_t sdlFormat) {
    // The 32-bit formats by their byte order in memory; the X in XRGB is left as OSMesa's alpha.
    switch (sdlFormat) {
    case SDL_PIXELFORMAT_RGBA32:
        return canvas::PixelOrder::Rgba;
    case SDL_PIXELFORMAT_BGRA32:
        return canvas::PixelOrder::Bgra;
    case SDL_PIXELFORMAT_ARGB32:
        return canvas::PixelOrder::Argb;
    default:
        break;
    }
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    switch (sdlFormat) {
    case SDL_PIXELFORMAT_XBGR8888:
        return canvas::PixelOrder::Rgba;
    case SDL_PIXELFORMAT_XRGB8888:
        return canvas::PixelOrder::Bgra;
    case SDL_PIXELFORMAT_BGRX8888:
        return canvas::PixelOrder::Argb;
    default:
        break;
    }
#endif
    return std::nullopt;
}

void SdlSoftwareDevice::Initialize() {
    CheckThread();
    auto* hints = Lifetime().Own(std::make_unique<GlHintScope>());
    // An accelerated window framebuffer would bring a GLX context onto the thread that also
    // draws with OSMesa; the two GL dispatchers do not share a thread safely, so SDL's own
    // software framebuffer presents the frame.
    hints->Set("SDL_FRAMEBUFFER_ACCELERATION", "0");

    SDL_Window* window = CreateWindow(0);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    std::optional<canvas::PixelOrder> order =
        surface != nullptr ? OrderFor(surface->format->format) : std::nullopt;
    direct_ = order.has_value();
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

    // The CPU GL context the canvas draws with: 3.2 core, 8-bit stencil for path clips, in the
    // byte order of what it draws into.
    context_ = std::make_unique<canvas::OsMesaContext>(order.value_or(canvas::PixelOrder::Rgba));
    Lifetime().OwnRelease([this] {
        // The canvas holds GL objects of this context: it goes first.
        ClearSurface();
        gl_.reset();
        context_.reset();
    });
    Lifetime().OwnRelease([this] { ReleasePixels(); });

    GraphicsDeviceLog::Adapter(GraphicsBackendKind::Software,
                               direct_ ? "Canvas raster into the SDL window surface"
                                       : "Canvas raster through the SDL software renderer",
                               "CPU");
    Fault("after-device");
}

bool SdlSoftwareDevice::AcquireFrame() {
    int width = 0;
    int height = 0;
    if (!GetDrawableSize(width, height)) {
        return false;
    }
    if (!direct_) {
        if (!HasSurface() || width != Width() || height != Height()) {
            Resize(width, height);
        } else {
            context_->MakeCurrent();
        }
        return true;
    }
    // SDL makes a new surface after the window changes size; its pixels may move without one.
    SDL_Surface* surface = SDL_GetWindowSurface(Window());
    if (surface == nullptr) {
        throw tarvel2d::InvalidOperationException(std::string("SDL could not give the window surface: ") +
                                                  SDL_GetError());
    }
    if (!HasSurface() || surface->w != Width() || surface->h != Height()) {
        Resize(surface->w, surface->h);
    } else if (surface->pixels != boundPixels_ || surface->pitch != boundPitch_) {
        BindSurface(surface);
    } else {
        context_->MakeCurrent();
    }
    return true;
}

void SdlSoftwareDevice::BindSurface(SDL_Surface* surface) {
    context_->Bind(surface->pixels, surface->w, surface->h, surface->pitch);
    boundPixels_ = surface->pixels;
    boundPitch_ = surface->pitch;
}

void SdlSoftwareDevice::Resize(int width, int height) {
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    Fault("before-surface");

    int64_t rowBytes = static_cast<int64_t>(width) * 4;
    if (rowBytes > INT32_MAX) {
        throw tarvel2d::OverflowException("Arithmetic operation resulted in an overflow.");
    }
    if (direct_) {
        SDL_Surface* surface = SDL_GetWindowSurface(Window());
        if (surface == nullptr) {
            throw tarvel2d::InvalidOperationException(std::string("SDL could not give the window surface: ") +
                                                      SDL_GetError());
        }
        BindSurface(surface);
    } else {
        pixels_.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0);
        context_->Bind(pixels_.data(), width, height, static_cast<int>(rowBytes));
    }
    if (gl_ == nullptr) {
        gl_ =
            std::make_unique<canvas::GlFunctions>(canvas::GlFunctions::Load(&canvas::OsMesaContext::Lookup));
    }
    // A new size keeps the canvas (programs, uploaded images, glyphs) on the same context.
    if (HasSurface()) {
        Canvas().Resize(width, height);
    } else {
        SetSurface(std::make_unique<canvas::GlCanvas>(*gl_, width, height, 0));
    }

    if (!direct_) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, width,
                                     height);
        if (texture_ == nullptr) {
            throw tarvel2d::InvalidOperationException(
                std::string("SDL could not create the frame texture: ") + SDL_GetError());
        }
        if (SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE) != 0) {
            throw tarvel2d::InvalidOperationException(SDL_GetError());
        }
    }
    SetSize(width, height);
    Fault("after-surface");
}

void SdlSoftwareDevice::ReleasePixels() {
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    // The canvas draws into the bitmap, so it goes first; then the context lets go of the bitmap.
    ClearSurface();
    if (context_ != nullptr) {
        context_->Unbind();
    }
    pixels_.clear();
    pixels_.shrink_to_fit();
    boundPixels_ = nullptr;
    boundPitch_ = 0;
}

void SdlSoftwareDevice::Present() {
    CheckThread();
    if (direct_) {
        if (SDL_UpdateWindowSurface(Window()) != 0) {
            throw tarvel2d::InvalidOperationException(SDL_GetError());
        }
        return;
    }
    if (SDL_UpdateTexture(texture_, nullptr, pixels_.data(), Width() * 4) != 0) {
        throw tarvel2d::InvalidOperationException(SDL_GetError());
    }
    if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) {
        throw tarvel2d::InvalidOperationException(SDL_GetError());
    }
    SDL_RenderPresent(renderer_);
}

} // namespace lumbrix
