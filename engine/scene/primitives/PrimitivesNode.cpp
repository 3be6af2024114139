/*
 * Runs a primitive node's draw: it flushes the sprite batcher, then publishes this node's
 * renderer, matrix and state to PrimitivesDrawing, then lets the subclass draw through GraphUtil.
 */
#include "engine/scene/primitives/PrimitivesNode.h"

#include "engine/scene/IDrawer.h"
#include "engine/scene/MatrixCache.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/primitives/PrimitivesDrawing.h"

namespace tarvel2d {

void PrimitivesNode::Draw(VisualState& state) {
    IDrawer* drawer = Drawer();
    RootNode* root = Root();
    // When the node is not attached to a drawer and root, nothing is drawn and the previous
    // context stays in place.
    if (drawer == nullptr || root == nullptr) {
        return;
    }
    // Flushing first keeps already queued sprites drawn beneath these primitives.
    drawer->EndDraw();
    const DrawState drawState{Texture(), BlendMode::NonPremultiplied, SamplerMode::LinearWrap,
                              ColorMode::Primitive, state.Alpha};
    PrimitivesDrawing::Set(&drawer->Renderer(),
                           state.GlobalMatrix * MatrixCache::GetScreenMatrix(root->ScreenSize()), drawState);
    DrawPrimitives();
}

} // namespace tarvel2d
