/*
 * Implements the placement's tracking of window changes and the clamp for one side of the windowed
 * size.
 */
#include "platform/host/WindowPlacement.h"

#include "platform/host/WindowFlags.h"

#include <algorithm>

namespace lumbrix {

// Example: stored 1280x720, then the window is maximised to 1920x1080. maximized_ turns true and
// the call returns true, but the size stays 1280x720, so a restored window returns to it.
bool WindowPlacement::Refresh(uint32_t windowFlags, int width, int height) {
    if (width <= 0 || height <= 0 ||
        (windowFlags & (WindowFlags::FullScreen | WindowFlags::Minimized)) != 0) {
        return false;
    }
    bool changed = false;
    bool maximized = (windowFlags & WindowFlags::Maximized) != 0;
    if (maximized != seenMaximized_) {
        // A window that reports maximised at its stored size was only resized to it; keep the flag.
        bool justMaximizedAtStoredSize = maximized && width == width_ && height == height_;
        if (!justMaximizedAtStoredSize && maximized_ != maximized) {
            maximized_ = maximized;
            changed = true;
        }
        // seenMaximized_ holds the last reported flag, so the saved flag is only reconsidered when
        // the report changes.
        seenMaximized_ = maximized;
    }
    if (!maximized && (width != width_ || height != height_)) {
        width_ = width;
        height_ = height;
        changed = true;
    }
    return changed;
}

int WindowPlacement::ClampSide(int requested, int available, int border) {
    // Example: requested 0 on 1920 usable with no border gives 1536, and requested 5000 with a 30
    // border gives min(4096, 1890) = 1890. When the usable area is smaller than 320, the limit
    // wins over the minimum.
    int limit = std::max(available - border, 1);
    int side = requested > 0 ? requested : static_cast<int>(static_cast<float>(available) * 0.8f);
    side = std::clamp(side, 320, 4096);
    return std::min(side, limit);
}

} // namespace lumbrix
