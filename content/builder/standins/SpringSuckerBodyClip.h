#pragma once

#include "content/LumbrixBodyClip.h"

namespace lumbrix::standin {

// Stand-in for the bouncing sucker. Registered under its class name until the real class takes its place.
class SpringSuckerBodyClip : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;

    // Run by the factory after construction; the real sucker builds its bodies here when the item
    // allows it.
    virtual void AutoCreate() {}
};

} // namespace lumbrix::standin
