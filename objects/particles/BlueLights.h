#pragma once

#include "objects/particles/GravityParticleSystem.h"

namespace lumbrix {

// Faint lights rising slowly through the black style's background; larger lights are brighter and
// rise faster. Fill it with CreateBetweenBounds.
class BlueLights : public GravityParticleSystem {
public:
    // Over "common/McGroundPartBlack".
    BlueLights();

    // Opacity (scale × 20 + 40) / 255 and the velocity × scale × 20.
    void InitParticle(GravityParticle& particle) override;
};

} // namespace lumbrix
