#pragma once

#include "engine/util/Vector2.h"

#include <cstdint>

namespace tarvel2d {
class Touch;
}

namespace lumbrix {

// Takes touches in a level. Points are touch positions in physics units.
class IClickable {
public:
    virtual ~IClickable() = default;

    // How strongly the object claims a touch at the point: the highest is asked first.
    virtual int32_t Priority(tarvel2d::Vector2 point) = 0;
    // At equal priority the nearer object is asked first.
    virtual float TouchDistance(tarvel2d::Vector2 point) = 0;
    // May take a touch that began elsewhere.
    virtual bool AcceptFreeTouches() = 0;
    // True takes the touch: its moves and end then come to this object alone.
    virtual bool TouchBegan(tarvel2d::Touch& touch) = 0;
    virtual void TouchEnd(tarvel2d::Touch& touch) = 0;
    virtual void TouchMove(tarvel2d::Touch& touch) = 0;
};

} // namespace lumbrix
