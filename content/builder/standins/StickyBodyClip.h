#pragma once

#include "content/LumbrixBodyClip.h"

namespace lumbrix::standin {

// Stand-in for the sticky body (the factory then makes its body kinematic). Registered under its class name
// until the real class takes its place.
class StickyBodyClip : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;
};

} // namespace lumbrix::standin
