#pragma once

namespace tarvel2d {

class Touch;

// A node that takes touches from the sprite-clicks listener.
class ITouchNode {
public:
    virtual ~ITouchNode() = default;

    virtual bool TouchBegin(Touch& touch) = 0;
    virtual bool TouchMove(Touch& touch) = 0;
    // The touch moved outside the node; the answer is whether the node keeps it.
    virtual bool TouchOut(Touch& touch) = 0;
    virtual void TouchEnd(Touch& touch) = 0;
};

} // namespace tarvel2d
