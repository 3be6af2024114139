#pragma once

#include "engine/input/Key.h"
#include "engine/input/MouseSnapshot.h"
#include "engine/input/TouchPoint.h"

#include <cstdint>
#include <vector>

namespace tarvel2d {

// Polled once per update; positions are in game coordinates.
class IInputSource {
public:
    virtual ~IInputSource() = default;

    // The back control is held now (a level, not an edge).
    virtual bool IsBackPressed() const = 0;
    virtual MouseSnapshot GetMouse() const = 0;
    virtual void SetMousePosition(int32_t x, int32_t y) = 0;
    // Both clear the list first: callers pass a reused list.
    virtual void GetPressedKeys(std::vector<Key>& list) const = 0;
    virtual void GetTouches(std::vector<TouchPoint>& list) const = 0;
};

} // namespace tarvel2d
