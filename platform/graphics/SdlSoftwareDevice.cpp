#include "platform/graphics/SdlSoftwareDevice.h"

#include "engine/util/Exceptions.h"
#include "platform/graphics/GlHintScope.h"
#include "platform/graphics/GraphicsDeviceLog.h"

#include <GL/osmesa.h>

#include <cstdint>
#include <string>

namespace lumbrix {

struct SdlSoftwareDevice::Native {
    OSMesaContext Context = nullptr;
    std::unique_ptr<canvas::GlFunctions> Gl;
};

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
    // An accelerated window framebuffer would bring a GLX context onto the thread that also
    // draws with OSMesa; the two GL dispatchers do not share a thread safely, so SDL's own
    // software framebuffer presents the frame.
    hints->Set("SDL_FRAMEBUFFER_ACCELERATION", "0");

    SDL_Window* window = CreateWindow(0);
    renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) {
        throw tarvel2d::InvalidOperationException(std::string("SDL could not create a software renderer: ") +
                                                  SDL_GetError());
    }
    SDL_Renderer* renderer = renderer_;
    Lifetime().OwnRelease([this, renderer] {
        SDL_DestroyRenderer(renderer);
        renderer_ = nullptr;
    });

    // The CPU GL context the canvas draws with: 3.2 core, 8-bit stencil for path clips.
    const int attributes[] = {OSMESA_FORMAT,
                              OSMESA_RGBA,
                              OSMESA_DEPTH_BITS,
                              0,
                              OSMESA_STENCIL_BITS,
                              8,
                              OSMESA_PROFILE,
                              OSMESA_CORE_PROFILE,
                              OSMESA_CONTEXT_MAJOR_VERSION,
                              3,
                              OSMESA_CONTEXT_MINOR_VERSION,
                              2,
                              0};
    native_ = std::make_shared<Native>();
    native_->Context = OSMesaCreateContextAttribs(attributes, nullptr);
    if (native_->Context == nullptr) {
        throw tarvel2d::InvalidOperationException("OSMesa could not create a 3.2 core context.");
    }
    std::shared_ptr<Native> native = native_;
    Lifetime().OwnRelease([native] {
        if (OSMesaGetCurrentContext() == native->Context) {
            OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
        }
        OSMesaDestroyContext(native->Context);
        native->Context = nullptr;
    });
    Lifetime().OwnRelease([this] { ReleasePixels(); });

    GraphicsDeviceLog::Adapter(GraphicsBackendKind::Software,
                               "Canvas raster through the SDL software renderer", "CPU");
    Fault("after-device");
}

void SdlSoftwareDevice::MakeCurrent() {
    if (OSMesaGetCurrentContext() != native_->Context) {
        if (!OSMesaMakeCurrent(native_->Context, pixels_.data(), GL_UNSIGNED_BYTE, Width(), Height())) {
            throw tarvel2d::InvalidOperationException("OSMesa could not bind the frame bitmap.");
        }
        // Row 0 of the bitmap is the top row, as the streaming texture expects.
        OSMesaPixelStore(OSMESA_Y_UP, 0);
    }
}

bool SdlSoftwareDevice::AcquireFrame() {
    int width = 0;
    int height = 0;
    if (!GetDrawableSize(width, height)) {
        return false;
    }
    if (!HasSurface() || width != Width() || height != Height()) {
        Resize(width, height);
    } else {
        MakeCurrent();
    }
    return true;
}

void SdlSoftwareDevice::Resize(int width, int height) {
    ClearSurface();
    ReleasePixels();
    Fault("before-surface");

    int64_t rowBytes = static_cast<int64_t>(width) * 4;
    if (rowBytes > INT32_MAX) {
        throw tarvel2d::OverflowException("Arithmetic operation resulted in an overflow.");
    }
    pixels_.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0);
    if (!OSMesaMakeCurrent(native_->Context, pixels_.data(), GL_UNSIGNED_BYTE, width, height)) {
        throw tarvel2d::InvalidOperationException("OSMesa could not bind the frame bitmap.");
    }
    OSMesaPixelStore(OSMESA_Y_UP, 0);
    if (native_->Gl == nullptr) {
        native_->Gl = std::make_unique<canvas::GlFunctions>(canvas::GlFunctions::Load(
            [](const char* name) { return reinterpret_cast<void*>(OSMesaGetProcAddress(name)); }));
    }
    SetSurface(std::make_unique<canvas::Canvas>(*native_->Gl, width, height, 0));

    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture_ == nullptr) {
        throw tarvel2d::InvalidOperationException(std::string("SDL could not create the frame texture: ") +
                                                  SDL_GetError());
    }
    if (SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE) != 0) {
        throw tarvel2d::InvalidOperationException(SDL_GetError());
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
    if (native_ != nullptr && native_->Context != nullptr && OSMesaGetCurrentContext() == native_->Context) {
        OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
    }
    pixels_.clear();
    pixels_.shrink_to_fit();
}

void SdlSoftwareDevice::Present() {
    CheckThread();
    if (SDL_UpdateTexture(texture_, nullptr, pixels_.data(), Width() * 4) != 0) {
        throw tarvel2d::InvalidOperationException(SDL_GetError());
    }
    if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) {
        throw tarvel2d::InvalidOperationException(SDL_GetError());
    }
    SDL_RenderPresent(renderer_);
}

} // namespace lumbrix
