/*
 * Draws the node's subtree between BeginAlphaMask and EndAlphaMask, using the mask sprite's quad
 * corners and texture, and falls back to plain drawing when the mask, the drawer or the root is
 * missing.
 */
#include "engine/scene/AlphaMaskedNode.h"

#include "engine/graphics/IRenderer.h"
#include "engine/scene/IDrawer.h"
#include "engine/scene/MatrixCache.h"
#include "engine/scene/Quad.h"
#include "engine/scene/RootNode.h"

#include <typeinfo>

namespace tarvel2d {

void AlphaMaskedNode::DrawWithChildren() {
    IDrawer* drawer = Drawer();
    if (!maskSprite_ || drawer == nullptr || Root() == nullptr) {
        Node::DrawWithChildren();
        return;
    }
    const auto& quad = dynamic_cast<const Quad&>(maskSprite_->Quad());
    maskVertices_ = {quad.TopLeft, quad.TopRight, quad.BottomLeft, quad.BottomRight};
    // Flushes what was batched before, so only the subtree's draws fall under the mask.
    drawer->EndDraw();
    IRenderer& renderer = drawer->Renderer();
    renderer.BeginAlphaMask(maskVertices_, maskSprite_->Texture().get(),
                            MatrixCache::GetScreenMatrix(Root()->ScreenSize()));
    try {
        Node::DrawWithChildren();
    } catch (...) {
        try {
            drawer->EndDraw();
        } catch (...) {
            // The subtree's failure is the one worth reporting; the mask still has to close.
        }
        renderer.EndAlphaMask();
        throw;
    }
    // The subtree's batch is flushed while the mask is still on; if that flush throws, the mask is
    // still closed before rethrowing.
    try {
        drawer->EndDraw();
    } catch (...) {
        renderer.EndAlphaMask();
        throw;
    }
    renderer.EndAlphaMask();
}

} // namespace tarvel2d
