#pragma once

#include "content/BackgroundBase.h"

namespace lumbrix::standin {

// Stand-in for the sun background: keeps its clip, config and level. Registered under its class name until
// the real class takes its place.
class SunBackground : public BackgroundBase {
public:
    using BackgroundBase::BackgroundBase;
};

} // namespace lumbrix::standin
