#pragma once

#include "content/BackgroundBase.h"

namespace lumbrix::standin {

// Stand-in for the background whose opacity sets the level's light power: keeps its clip, config and level.
// Registered under its class name until the real class takes its place.
class FadeBackground : public BackgroundBase {
public:
    using BackgroundBase::BackgroundBase;
};

} // namespace lumbrix::standin
