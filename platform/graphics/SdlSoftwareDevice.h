#pragma once

#include "platform/canvas/OsMesaContext.h"
#include "platform/canvas/GlFunctions.h"
#include "platform/graphics/SdlGraphicsDevice.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lumbrix {

// The last resort: the canvas draws on a CPU GL context (OSMesa). Where the window's own surface
// holds 32-bit pixels of a byte order OSMesa draws, the context draws straight into it and
// presenting is one SDL_UpdateWindowSurface; otherwise it draws into a bitmap of the device's,
// which reaches the window through SDL's software renderer as a streaming texture.
class SdlSoftwareDevice : public SdlGraphicsDevice {
public:
    using SdlGraphicsDevice::SdlGraphicsDevice;
    ~SdlSoftwareDevice() override;

    GraphicsBackendKind Kind() const override { return GraphicsBackendKind::Software; }
    void Initialize() override;
    bool AcquireFrame() override;
    void Present() override;

    // The byte order OSMesa draws for an SDL pixel format, when it has one (32-bit formats only).
    static std::optional<canvas::PixelOrder> OrderFor(uint32_t sdlFormat);
    // True when frames go straight into the window surface.
    bool DrawsIntoWindowSurface() const { return direct_; }

private:
    void Resize(int width, int height);
    void BindSurface(SDL_Surface* surface);
    void ReleasePixels();

    std::unique_ptr<canvas::OsMesaContext> context_;
    std::unique_ptr<canvas::GlFunctions> gl_;
    bool direct_ = false;
    // The window surface the context is bound to (direct path).
    void* boundPixels_ = nullptr;
    int boundPitch_ = 0;
    // The frame bitmap, renderer and texture (fallback path).
    std::vector<uint8_t> pixels_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

} // namespace lumbrix
