#pragma once

#include "backends/graphics/SdlGraphicsDevice.h"

#include <cstdint>
#include <cstddef>
#include <span>
#include <vector>

namespace lumbrix {

namespace canvas {
class RasterCanvas;
}

// The device for machines without a graphics card: the canvas draws on the CPU (RasterCanvas) and
// the finished frame is copied into the window's own surface (SDL's software framebuffer, a shared
// memory image on X11), converted to the surface's pixel format on the way. Where SDL gives no
// window surface, the frame reaches the window through SDL's software renderer instead.
//
// Into the window surface, Present returns while the canvas's threads still draw the frame, each
// strip converted for the window by the thread that drew it; the frame is sent to the window
// when the device is next used (or FinishFrame), so the game's next update runs meanwhile.
class SdlSoftwareDevice : public SdlGraphicsDevice {
public:
    using SdlGraphicsDevice::SdlGraphicsDevice;
    ~SdlSoftwareDevice() override;

    GraphicsBackendKind Kind() const override { return GraphicsBackendKind::Software; }
    void Initialize() override;
    bool AcquireFrame() override;
    void Present() override;
    bool KeepsPicture() const override { return true; }
    void SetRegion(const canvas::TileRegion* region) override;
    void PresentChanged(std::span<const canvas::IRect> changed) override;
    void FinishFrame() override;

    // True when frames go to the window surface (not through a renderer).
    bool DrawsIntoWindowSurface() const { return direct_; }

    // Converts width × height RGBA pixels (ABGR8888 to SDL) into the SDL pixel format, as
    // SDL_ConvertPixels does: the window's usual formats in a loop of our own, the rest by SDL.
    static void ConvertPixels(int width, int height, const uint8_t* from, int fromPitch, uint32_t format, uint8_t* to,
                              int toPitch);
    // Rectangles to send gathered into at most `most`: the window cut into as many bands of rows,
    // each band's rectangles sent as the one around them.
    static std::vector<SDL_Rect> GatherRects(std::span<const SDL_Rect> rects, int height, size_t most);

protected:
    bool DrawsAtPresent() const override { return direct_; }

private:
    void Resize(int width, int height);
    void ReleasePixels();
    canvas::RasterCanvas& Raster();

    bool direct_ = false;
    const void* shownSurface_ = nullptr; // the window surface the last frame went to
    // The rectangles of a frame still being drawn into the window surface, to send once it is.
    std::vector<SDL_Rect> pending_;
    bool presenting_ = false;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

} // namespace lumbrix
