#pragma once

#include <cstdint>

namespace lumbrix {

// The windowed size and maximised state the window keeps between runs.
class WindowPlacement {
public:
    WindowPlacement() = default;
    WindowPlacement(int width, int height, bool maximized)
        : width_(width), height_(height), maximized_(maximized) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Maximized() const { return maximized_; }
    void SetWidth(int value) { width_ = value; }
    void SetHeight(int value) { height_ = value; }
    void SetMaximized(bool value) { maximized_ = value; }

    // Follows the window after a size or state change; true when something to save changed.
    bool Refresh(uint32_t windowFlags, int width, int height);

    // One side of the windowed size: the saved one (or 80 % of the display), kept inside
    // 320..4096 and inside the usable area less the frame border.
    static int ClampSide(int requested, int available, int border);

private:
    int width_ = 0;
    int height_ = 0;
    bool seenMaximized_ = false;
    bool maximized_ = false;
};

} // namespace lumbrix
