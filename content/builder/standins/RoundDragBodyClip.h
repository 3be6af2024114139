#pragma once

#include "content/builder/standins/DragableBodyClip.h"

namespace lumbrix::standin {

// Stand-in for the round draggable platform (made with the draggable platform's constructor). Registered
// under its class name until the real class takes its place.
class RoundDragBodyClip : public DragableBodyClip {
public:
    using DragableBodyClip::DragableBodyClip;
};

} // namespace lumbrix::standin
