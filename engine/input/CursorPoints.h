#pragma once

#include "engine/input/CursorPoint.h"

#include <vector>

namespace tarvel2d {

// This frame's cursor points, in one reused list.
class CursorPoints {
public:
    // Clears and refills the list on every call.
    static const std::vector<CursorPoint>& GetCursorPoints();
};

} // namespace tarvel2d
