#pragma once

#include "backends/canvas/Canvas.h"
#include "backends/canvas/TileRegion.h"
#include "backends/graphics/CandidateLifetime.h"
#include "backends/graphics/GraphicsBackendKind.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace lumbrix {

// A graphics back end: turns an SDL window into a canvas, one frame at a time
// (AcquireFrame, draw on Canvas, Flush, Present). Every native handle it makes is registered
// in its own lifetime and released last-first at Dispose. Main thread only.
class SdlGraphicsDevice {
public:
    // Called with "after-device", "before-surface" and "after-surface"; may throw an injected failure.
    using FaultCallback = std::function<void(const std::string&)>;

    explicit SdlGraphicsDevice(FaultCallback fault);
    SdlGraphicsDevice(const SdlGraphicsDevice&) = delete;
    SdlGraphicsDevice& operator=(const SdlGraphicsDevice&) = delete;
    virtual ~SdlGraphicsDevice();

    virtual GraphicsBackendKind Kind() const = 0;
    virtual void Initialize() = 0;
    // False when there is nothing to draw into (minimised or zero-size window).
    virtual bool AcquireFrame() = 0;
    virtual void Present() = 0;

    canvas::Canvas& Canvas();
    int Width() const { return width_; }
    int Height() const { return height_; }
    SDL_Window* Window() const { return window_; }
    bool IsDisposed() const { return disposed_; }

    // True when the canvas keeps the last frame's pixels, so that a frame may draw only what changed.
    virtual bool KeepsPicture() const { return false; }
    // Until set again, the canvas draws only the region's pixels (null: all of them); devices that
    // keep their picture only.
    virtual void SetRegion(const canvas::TileRegion* /*region*/) {}
    // Shows the frame, of which only the rectangles changed since the last one shown (empty: all).
    virtual void PresentChanged(std::span<const canvas::IRect> /*changed*/) { Present(); }
    // A device may return from Present while the frame is still being drawn, so that the caller
    // can go on with the next frame's work meanwhile; this waits for that frame and shows it.
    // AcquireFrame and Present show it first too; drawing, ReadPixels and Dispose wait for it.
    virtual void FinishFrame() {}

    // "Lumbrix v<version> | <kind>".
    static std::string TitleFor(GraphicsBackendKind kind, const std::string& version);

    // Submits the frame's work and waits for it (a device that draws the frame as it presents it
    // leaves it to Present); a lost context is a GraphicsDeviceLostException.
    void Flush();
    // The frame as RGBA 8888 premultiplied, top row first, Width() x Height().
    std::vector<uint8_t> ReadPixels();
    void Dispose();

protected:
    SDL_Window* CreateWindow(uint32_t flags);
    void CheckThread() const;
    bool GetDrawableSize(int& width, int& height);
    void SetSurface(std::unique_ptr<canvas::Canvas> surface);
    void ClearSurface();
    bool HasSurface() const { return surface_ != nullptr; }
    void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    CandidateLifetime& Lifetime() { return lifetime_; }
    void Fault(const std::string& point) { fault_(point); }
    // True when the graphics context was reset under the device.
    virtual bool ContextLost() { return false; }
    // Called by Flush once the canvas's work is complete: a back end that shows the frame through
    // memory of its own takes the finished frame from here.
    virtual void FrameFinished() {}
    // True when the frame is drawn as it is presented, so Flush leaves it to Present.
    virtual bool DrawsAtPresent() const { return false; }
    // The frame for ReadPixels (RGBA 8888 premultiplied, top row first): the canvas's by default.
    virtual std::vector<uint8_t> ReadFrame();

private:
    CandidateLifetime lifetime_;
    std::unique_ptr<canvas::Canvas> surface_;
    FaultCallback fault_;
    SDL_Window* window_ = nullptr;
    std::thread::id ownerThread_;
    int width_ = 0;
    int height_ = 0;
    bool disposed_ = false;
};

} // namespace lumbrix
