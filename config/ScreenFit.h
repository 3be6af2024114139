#pragma once

#include "engine/util/Vector2.h"

namespace lumbrix {

// How the game's screens sit in a client area of w x h pixels: scaled so the logical screen width
// (1066.67) fills the width, pillar-boxed beyond 16:9.
struct ScreenFit {
    // The screens' uniform scale.
    float Scale = 1.0f;
    // Pixels of black bar on each side (0 up to 16:9).
    float Margin = 0.0f;
    // The width the screens fill, in pixels.
    float ContentWidth = 0.0f;
    // The logical size of the visible screen: 1066.67 wide.
    tarvel2d::Vector2 RootSize;

    static ScreenFit For(int width, int height);
};

} // namespace lumbrix
