#pragma once

#include "content/BodyClip.h"

namespace lumbrix::standin {

// Stand-in for the breakable block (made with the plain game-object constructor). Registered under its class
// name until the real class takes its place.
class DestroyOnHitClip : public BodyClip {
public:
    using BodyClip::BodyClip;
};

} // namespace lumbrix::standin
