#pragma once

#include "objects/particles/ParticleSystem.h"

#include <memory>

namespace lumbrix {

// A ring of particles standing on a circle, each turned radially with its top outward. Make it with
// ParticleSystem::Make, over one sprite (particles added afterwards) or over a clip with a count.
class FurCircle : public ParticleSystem {
public:
    using ParticleSystem::ParticleSystem;

    // Pixels. Setting it re-places every live particle; a change below 0.0001 moves nothing.
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    // Radians between neighbouring particles.
    float AngleStep() const { return angleStep_; }
    void SetAngleStep(float step) { angleStep_ = step; }

private:
    float radius_ = 0.0f;
    float angleStep_ = 0.0f;
};

} // namespace lumbrix
