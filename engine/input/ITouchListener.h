#pragma once

namespace tarvel2d {

class Touch;

// Receives touches from the touch controller.
class ITouchListener {
public:
    virtual ~ITouchListener() = default;

    // True makes the listener an owner of the touch: it then gets the touch's moves and its end.
    virtual bool TouchBegin(Touch& touch) = 0;
    // False ends the ownership: no further moves and no end for this touch.
    virtual bool TouchMove(Touch& touch) = 0;
    virtual void TouchEnd(Touch& touch) = 0;
};

} // namespace tarvel2d
