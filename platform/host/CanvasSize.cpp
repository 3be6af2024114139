#include "platform/host/CanvasSize.h"

#include <cmath>

namespace lumbrix {

PixelSize CanvasSize::Choose(int width, int height, int displayWidth, int displayHeight, float pixelDensity) {
    if (width > 0 && height > 0) {
        return {width, height};
    }
    // Rounds half to even, as the default floating-point rounding mode does.
    auto scaled = [pixelDensity](int side) {
        return static_cast<int>(
            std::nearbyint(static_cast<double>(side) * static_cast<double>(pixelDensity)));
    };
    return {scaled(displayWidth), scaled(displayHeight)};
}

} // namespace lumbrix
