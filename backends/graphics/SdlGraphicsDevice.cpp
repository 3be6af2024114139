/*
 * Base for the SDL devices. It owns the window, the canvas surface and a lifetime object whose
 * registered releases run on disposal, and it ties every checked call to the thread that built it,
 * which must also be SdlCompat's main thread. Derived devices make the window through CreateWindow
 * and install their canvas with SetSurface; they rely on the Flush, ReadPixels and Dispose defined
 * here. Both Dispose and the destructor reset the surface before running the lifetime releases, so
 * the canvas goes before the window it draws on.
 */
#include "backends/graphics/SdlGraphicsDevice.h"

#include "engine/util/Exceptions.h"
#include "backends/graphics/GraphicsDeviceLostException.h"
#include "backends/graphics/SdlCompat.h"

namespace lumbrix {

// The owner thread is captured here, so the device must be built on the thread that later uses it.
SdlGraphicsDevice::SdlGraphicsDevice(FaultCallback fault)
    : fault_(std::move(fault)), ownerThread_(std::this_thread::get_id()) {
    if (!fault_) {
        throw tarvel2d::ArgumentNullException("fault");
    }
}

// Runs no thread check and swallows any exception from the releases.
SdlGraphicsDevice::~SdlGraphicsDevice() {
    // Derived parts are gone by now; only what the base owns is released here.
    try {
        if (!disposed_) {
            disposed_ = true;
            surface_.reset();
            lifetime_.Dispose();
        }
    } catch (...) {
    }
}

// The version text is placed verbatim after "v", followed by the kind's display name.
std::string SdlGraphicsDevice::TitleFor(GraphicsBackendKind kind, const std::string& version) {
    return "Lumbrix v" + version + " | " + GraphicsBackendKindName(kind);
}

void SdlGraphicsDevice::CheckThread() const {
    if (disposed_) {
        throw tarvel2d::ObjectDisposedException("SdlGraphicsDevice");
    }
    // The disposed check comes first, so a disposed device reports that even on the wrong thread.
    if (std::this_thread::get_id() != ownerThread_ || !SdlCompat::IsMainThread()) {
        throw tarvel2d::InvalidOperationException("SDL graphics must run on the main thread.");
    }
}

canvas::Canvas& SdlGraphicsDevice::Canvas() {
    if (surface_ == nullptr) {
        throw tarvel2d::InvalidOperationException("No frame is acquired.");
    }
    return *surface_;
}

SDL_Window* SdlGraphicsDevice::CreateWindow(uint32_t flags) {
    CheckThread();
    // Every window is hidden, resizable and high-DPI aware, 800x600 at an undefined position;
    // callers add only the API flag.
    uint32_t all = flags | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window =
        SDL_CreateWindow("Lumbrix", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600, all);
    if (window == nullptr) {
        throw tarvel2d::InvalidOperationException(std::string("SDL could not create the window: ") +
                                                  SDL_GetError());
    }
    window_ = window;
    // The comparison keeps the release of an older window from clearing a newer one stored in
    // window_ since.
    lifetime_.OwnRelease([this, window] {
        SDL_DestroyWindow(window);
        if (window_ == window) {
            window_ = nullptr;
        }
    });
    return window;
}

bool SdlGraphicsDevice::GetDrawableSize(int& width, int& height) {
    CheckThread();
    // SDL2 reports no failure here, so the size-read error cannot arise.
    SdlCompat::WindowSizeInPixels(window_, &width, &height);
    // A minimized or zero-sized window reports false, so no frame is acquired for it.
    return width > 0 && height > 0 && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) == 0;
}

void SdlGraphicsDevice::SetSurface(std::unique_ptr<canvas::Canvas> surface) {
    // The old canvas is released before the null check, so a null argument leaves the device with
    // no surface.
    ClearSurface();
    if (surface == nullptr) {
        throw tarvel2d::InvalidOperationException("The canvas could not wrap the window's render target.");
    }
    surface_ = std::move(surface);
}

void SdlGraphicsDevice::ClearSurface() {
    surface_.reset();
}

void SdlGraphicsDevice::Flush() {
    CheckThread();
    // Devices that draw at present skip the flush here; the context-loss check runs either way.
    if (surface_ != nullptr && !DrawsAtPresent()) {
        surface_->Flush();
        surface_->Finish();
        FrameFinished();
    }
    if (ContextLost()) {
        throw GraphicsDeviceLostException("The canvas abandoned the graphics context.");
    }
}

std::vector<uint8_t> SdlGraphicsDevice::ReadPixels() {
    CheckThread();
    if (surface_ == nullptr) {
        throw tarvel2d::InvalidOperationException("No frame is acquired.");
    }
    // Four bytes a pixel, computed in 64 bits; for example, a width of 1920 gives 7680 bytes a
    // row.
    int64_t rowBytes = static_cast<int64_t>(width_) * 4;
    if (rowBytes > INT32_MAX) {
        throw tarvel2d::OverflowException("Arithmetic operation resulted in an overflow.");
    }
    try {
        std::vector<uint8_t> pixels = ReadFrame();
        // A wrong size and any InvalidOperationException from ReadFrame both surface as the same
        // read-back error.
        if (pixels.size() != static_cast<size_t>(rowBytes) * static_cast<size_t>(height_)) {
            throw tarvel2d::InvalidOperationException("The frame could not be read back.");
        }
        return pixels;
    } catch (const tarvel2d::InvalidOperationException&) {
        throw tarvel2d::InvalidOperationException("The frame could not be read back.");
    }
}

std::vector<uint8_t> SdlGraphicsDevice::ReadFrame() {
    return surface_->ReadPixels();
}

void SdlGraphicsDevice::Dispose() {
    if (disposed_) {
        return;
    }
    CheckThread();
    // Set before releasing, so a throw during release still leaves the device disposed, and later
    // calls return early.
    disposed_ = true;
    try {
        ClearSurface();
    } catch (...) {
        // The lifetime releases run even when clearing the surface throws, and the exception is
        // then rethrown.
        lifetime_.Dispose();
        throw;
    }
    lifetime_.Dispose();
}

} // namespace lumbrix
