#pragma once

#include "content/builder/standins/SpringBodyClip.h"

namespace lumbrix::standin {

// Stand-in for the spring on a draggable body (made with the spring's constructor). Registered under its
// class name until the real class takes its place.
class MovableSpringBodyClip : public SpringBodyClip {
public:
    using SpringBodyClip::SpringBodyClip;
};

} // namespace lumbrix::standin
