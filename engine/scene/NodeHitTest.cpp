/*
 * Hit-tests a point by mapping it into the node's coordinates through GlobalToLocal, with refresh
 * requested, then checking the bounds.
 */
#include "engine/scene/NodeHitTest.h"

#include "engine/scene/Node.h"

namespace tarvel2d {

bool IsNodeUnder(Node& node, const Rectangle& bounds, Vector2 point) {
    // A detached node never counts as hit.
    if (node.Root() == nullptr) {
        return false;
    }
    const Vector2 local = node.GlobalToLocal(point, true);
    return static_cast<float>(bounds.X) <= local.X && local.X < static_cast<float>(bounds.X + bounds.Width) &&
           static_cast<float>(bounds.Y) <= local.Y && local.Y < static_cast<float>(bounds.Y + bounds.Height);
}

} // namespace tarvel2d
