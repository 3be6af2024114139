#pragma once

#include "content/LumbrixBodyClip.h"

namespace lumbrix::standin {

// Stand-in for the movable rope start point. Registered under its class name until the real class
// takes its place. Made on a point, it makes its own body there: a static sensor circle of 20 pixels.
class SnotPoint : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;

    // The point's body: static, at the point (physics units), with one sensor circle of 20 pixels.
    void Create(tarvel2d::Vector2 point);
};

} // namespace lumbrix::standin
