#pragma once

#include "objects/particles/GravityParticleSystem.h"

#include <string>

namespace lumbrix {

class LevelScene;

// Crumbs of the ground in the level's style. The ground emits and places each crumb
// (AddOrGetInvisible); a crumb falls, shrinks by 0.5 per second and is pooled once it is gone.
class GroundFall : public GravityParticleSystem {
public:
    explicit GroundFall(const LevelScene& game);

    // The crumb sprite of the level's chapter and style.
    static std::string SpriteName(const LevelScene& game);

protected:
    void UpdateParticleTime(Particle& particle, float dt) override;
};

} // namespace lumbrix
