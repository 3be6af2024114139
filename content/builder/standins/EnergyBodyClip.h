#pragma once

#include "content/LumbrixBodyClip.h"

namespace lumbrix::standin {

// Stand-in for the collectible energy. Registered under its class name until the real class takes its place.
class EnergyBodyClip : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;
};

} // namespace lumbrix::standin
