/*
 * Draws the children, then ends the drawer's batch when a drawer exists.
 */
#include "flow/menu/BackgroundLayer.h"

#include "engine/scene/IDrawer.h"

namespace lumbrix {

void BackgroundLayer::DrawWithChildren() {
    tarvel2d::Node::DrawWithChildren();
    if (tarvel2d::IDrawer* drawer = Drawer())
        drawer->EndDraw();
}

} // namespace lumbrix
