#pragma once

#include "engine/util/Vector2.h"

namespace tarvel2d {

// One touch or held mouse button in the current frame. Mouse buttons have the fixed ids -1 (left),
// -2 (right) and -3 (middle); fingers keep their own ids.
struct CursorPoint {
    Vector2 Position;
    int Id = 0;
    // 0 finger, 1 left, 2 right, 3 middle button.
    int Kind = 0;

    friend constexpr bool operator==(const CursorPoint&, const CursorPoint&) = default;
};

} // namespace tarvel2d
