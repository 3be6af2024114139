#pragma once

#include "content/LumbrixBodyClip.h"

namespace lumbrix::standin {

// Stand-in for the sucker on a stretchy neck. Registered under its class name until the real class takes its
// place.
class SuckerBodyClip : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;
};

} // namespace lumbrix::standin
