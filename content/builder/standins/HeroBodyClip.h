#pragma once

#include "content/LumbrixBodyClip.h"

namespace lumbrix::standin {

// Stand-in for the hero. Registered under its class name until the real class takes its place.
class HeroBodyClip : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;
};

} // namespace lumbrix::standin
