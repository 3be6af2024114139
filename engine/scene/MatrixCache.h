#pragma once

#include "engine/util/Matrix4x4.h"
#include "engine/util/Vector2.h"

namespace tarvel2d {

// Screen matrices per back-buffer size: pixels (origin top-left, y down) to device coordinates
// -1..1 with y up. Filled on demand and never emptied; main thread only.
class MatrixCache {
public:
    static const Matrix4x4& GetScreenMatrix(Vector2 screenSize);
    static Matrix4x4 CreateScreenMatrix(Vector2 screenSize);
};

} // namespace tarvel2d
