#pragma once

#include "engine/util/Vector2.h"

#include <cstdint>

namespace tarvel2d {

// The mouse as the platform sees it now, in game coordinates.
struct MouseSnapshot {
    Vector2 Position;
    bool Left = false;
    bool Middle = false;
    bool Right = false;
    // Running total, 120 per notch; only differences matter.
    int32_t ScrollWheel = 0;

    friend constexpr bool operator==(const MouseSnapshot&, const MouseSnapshot&) = default;
};

} // namespace tarvel2d
