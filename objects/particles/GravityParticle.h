#pragma once

#include "objects/particles/Particle.h"

#include "engine/util/Vector2.h"

namespace lumbrix {

// A particle that moves and turns by itself at every update of its system.
class GravityParticle : public Particle {
public:
    using Particle::Particle;

    // Degrees added to the rotation at every update, whatever the frame time.
    float Spin = 0.0f;
    // Pixels per second.
    tarvel2d::Vector2 Velocity;
};

} // namespace lumbrix
