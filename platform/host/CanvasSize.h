#pragma once

namespace lumbrix {

struct PixelSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The fixed back-buffer size, chosen once at start.
class CanvasSize {
public:
    // (width, height) when both are above 0, else the display size times its pixel density.
    static PixelSize Choose(int width, int height, int displayWidth, int displayHeight, float pixelDensity);
};

} // namespace lumbrix
