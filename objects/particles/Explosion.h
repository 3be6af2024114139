#pragma once

#include "objects/particles/GravityParticleSystem.h"

#include <string>

namespace lumbrix {

// A burst of puffs flying out in every direction, growing and fading until each is pooled. The
// creator sets the position ranges and fills it with CreateOnStartPosition; a puff that starts away
// from the origin flies straight away from it.
class Explosion : public GravityParticleSystem {
public:
    explicit Explosion(const std::string& spriteName);

    void InitParticle(GravityParticle& particle) override;

    // Scale units per second.
    float GrowSpeed = 6.0f;
    // Alpha units (of 255) per second.
    float FadeSpeed = 300.0f;

protected:
    void UpdateParticleTime(Particle& particle, float dt) override;
};

} // namespace lumbrix
