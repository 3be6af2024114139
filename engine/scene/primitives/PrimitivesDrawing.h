#pragma once

#include "engine/graphics/DrawState.h"
#include "engine/util/Matrix4x4.h"

namespace tarvel2d {

class IRenderer;

// The context of the primitive node being drawn: set by the node right before it asks its kind to
// draw, read by GraphUtil's draw functions. Process-wide and unlocked (main thread only).
class PrimitivesDrawing {
public:
    static const Matrix4x4& CurrentMatrix() { return matrix_; }
    static const DrawState& CurrentState() { return state_; }
    // Where GraphUtil draws; absent outside a primitive node's draw.
    static IRenderer* CurrentRenderer() { return renderer_; }

    static void Set(IRenderer* renderer, const Matrix4x4& matrix, const DrawState& state) {
        renderer_ = renderer;
        matrix_ = matrix;
        state_ = state;
    }
    // For tests: forget the context.
    static void Reset() { Set(nullptr, Matrix4x4::Identity(), DrawState{}); }

private:
    static inline IRenderer* renderer_ = nullptr;
    static inline Matrix4x4 matrix_{};
    static inline DrawState state_{};
};

} // namespace tarvel2d
