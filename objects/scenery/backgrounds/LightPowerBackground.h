#pragma once

#include "world/BackgroundBase.h"

namespace lumbrix {

// A picture tinted by the level's light power: a fifth bright at power 0, full white at power 1.
class LightPowerBackground : public BackgroundBase {
public:
    using BackgroundBase::BackgroundBase;

    void Update(float dt) override;
};

} // namespace lumbrix
