#pragma once

#include "engine/util/Rectangle.h"

namespace tarvel2d {

class Node;

// A node told when the cursor comes over it and leaves it.
class IMouseOverNode {
public:
    virtual ~IMouseOverNode() = default;

    virtual void MouseOver() = 0;
    virtual void MouseOut() = 0;
    // The node's rectangle in its own coordinates.
    virtual Rectangle Bounds() = 0;
    // The node itself, for the hit test and the visibility flags.
    virtual Node& MouseOverTarget() = 0;
};

} // namespace tarvel2d
