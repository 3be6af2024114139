#pragma once

#include "content/LumbrixBodyClip.h"

namespace lumbrix::standin {

// Stand-in for the aimable spring. Registered under its class name until the real class takes its place.
class RotatableSpringBodyClip : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;
};

} // namespace lumbrix::standin
