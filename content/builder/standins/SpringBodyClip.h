#pragma once

#include "content/LumbrixBodyClip.h"

namespace lumbrix::standin {

// The base of the spring variants' stand-ins until their own work builds them on the real spring.
class SpringBodyClip : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;
};

} // namespace lumbrix::standin
