#pragma once

#include "world/LumbrixBodyClip.h"

namespace lumbrix {

// A plain stone whose tint follows the level's light: white times the light power.
class StoneBodyClip : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;

    void Update(float dt) override;
};

} // namespace lumbrix
