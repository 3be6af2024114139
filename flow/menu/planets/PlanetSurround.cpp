/*
 * Scatters 128 butterflies, each a particle of one system, on a ring round the planet and steps
 * each one per frame. Without a system nothing is made. Angle, radius, speed and angle step are
 * each drawn at random per butterfly.
 */
#include "flow/menu/planets/PlanetSurround.h"

#include "engine/util/Maths.h"
#include "objects/grass/ButterFly.h"
#include "objects/particles/ParticleSystem.h"

#include <cmath>

namespace lumbrix {

namespace {

float PlanetSurroundRandom() {
    return static_cast<float>(tarvel2d::Maths::NextDouble());
}

} // namespace

PlanetSurround::PlanetSurround(const std::shared_ptr<ParticleSystem>& system) {
    if (!system)
        return;
    // Shifts the system by (6, -6) from where it is, so each construction on the same system
    // shifts it again.
    system->SetPosition(system->Position() + tarvel2d::Vector2(6.0f, -6.0f));
    flies_.reserve(Count);
    for (int i = 0; i < Count; ++i) {
        // Angle in [-2π, 2π): two full turns, covering the same directions as one.
        const float a = PlanetSurroundRandom() * 4.0f * tarvel2d::Maths::Pi - 2.0f * tarvel2d::Maths::Pi;
        std::shared_ptr<Particle> particle = system->AddParticle();
        const float r1 = PlanetSurroundRandom();
        const float r2 = PlanetSurroundRandom();
        // x and y draw separate radius jitters in [110, 120), so the ring is slightly out of
        // round.
        particle->SetPosition({(Radius + RadiusSpread * (2.0f * r1 - 1.0f)) * std::cos(a),
                               (Radius + RadiusSpread * (2.0f * r2 - 1.0f)) * std::sin(a)});
        // Speed in [0.15, 0.45).
        const float speed = Speed + SpeedSpread * (2.0f * PlanetSurroundRandom() - 1.0f);
        auto fly = std::make_shared<ButterFly>(particle, 1.0f);
        fly->SetSpeed(speed);
        // Angle step in [0.01, 0.03).
        fly->SetAngleStep(0.01f + 0.02f * PlanetSurroundRandom());
        flies_.push_back(std::move(fly));
    }
}

void PlanetSurround::Update(float dt) {
    // The butterfly's own update turns its angle and picks its target before the fly's step.
    for (const auto& fly : flies_)
        fly->Update(dt);
}

} // namespace lumbrix
