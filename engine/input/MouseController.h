#pragma once

#include "engine/input/MouseSnapshot.h"
#include "engine/util/Vector2.h"

namespace tarvel2d {

// Tracks the cursor; updated by the game base after the scheduler.
class MouseController {
public:
    // Reads the mouse only while the game's input is enabled and its window active.
    static void Update(float seconds);
    static Vector2 CursorPosition();
    static const MouseSnapshot& Last();
    // Forgets the tracked state (tests).
    static void Reset();
};

} // namespace tarvel2d
