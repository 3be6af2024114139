#pragma once

#include "content/builder/standins/MoveBackground.h"

namespace lumbrix::standin {

// Stand-in for the turning background (a moving background turned at half its "speed"): keeps its
// clip, config and level. Registered under its class name until the real class takes its place.
class RotatableBackground : public MoveBackground {
public:
    using MoveBackground::MoveBackground;
};

} // namespace lumbrix::standin
