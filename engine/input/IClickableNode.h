#pragma once

#include "engine/input/ITouchNode.h"
#include "engine/util/Rectangle.h"

namespace tarvel2d {

class Node;

// A node the sprite-clicks listener offers the touches under it, grouped by priority.
class IClickableNode : public ITouchNode {
public:
    virtual int ClickablePriority() const = 0;
    // The node's rectangle in its own coordinates.
    virtual Rectangle Bounds() = 0;
    // The node itself, for the hit test and the interaction flags.
    virtual Node& ClickNode() = 0;
};

} // namespace tarvel2d
