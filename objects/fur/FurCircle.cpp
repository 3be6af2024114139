/*
 * Re-places the ring's live particles on a circle of the new radius, with particle i at i ×
 * AngleStep radians.
 */
#include "objects/fur/FurCircle.h"

#include "engine/util/Maths.h"

#include <cmath>

namespace lumbrix {

void FurCircle::SetRadius(float radius) {
    if (std::abs(radius_ - radius) < 0.0001f)
        return;
    radius_ = radius;
    const ParticleList& particles = LiveParticles();
    for (std::size_t i = 0; i < particles.size(); ++i) {
        const float angle = static_cast<float>(i) * angleStep_;
        particles[i]->SetPosition({radius * std::cos(angle), radius * std::sin(angle)});
        // Particle 0 sits at (radius, 0), turned −π/2.
        particles[i]->SetRotation(tarvel2d::Maths::Radians(tarvel2d::Maths::Degrees(angle) - 90.0f));
    }
}

} // namespace lumbrix
