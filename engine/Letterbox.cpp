/*
 * Computes the letterbox fit once, from three sizes checked to be positive.
 */
#include "engine/Letterbox.h"

#include "engine/util/Exceptions.h"

#include <algorithm>

namespace tarvel2d {

Letterbox::Letterbox(Vector2 logicalSize, Vector2 windowSize, Vector2 pixelSize) {
    RequirePositive(logicalSize, "logicalSize");
    RequirePositive(windowSize, "windowSize");
    RequirePositive(pixelSize, "pixelSize");
    LogicalSize = logicalSize;
    WindowSize = windowSize;
    // PixelScale is 2 on a screen whose drawable has twice as many pixels as the window has
    // points.
    PixelScale = pixelSize / windowSize;
    // Example: logical 1024x768 in a 2000x1000 drawable gives Scale min(1.953, 1.302) = 1.302. The
    // buffer becomes 1333x1000, and Offset is (333, 0), leaving bars left and right.
    Scale = std::min(pixelSize.X / logicalSize.X, pixelSize.Y / logicalSize.Y);
    Offset = (pixelSize - logicalSize * Scale) / 2.0f;
}

void Letterbox::RequirePositive(Vector2 size, const std::string& name) {
    // Written so that NaN fails as well.
    if (!(size.X > 0.0f) || !(size.Y > 0.0f)) {
        throw ArgumentOutOfRangeException(name, size, "Sizes must be positive.");
    }
}

} // namespace tarvel2d
