/*
 * Makes five sparks as satellites of one particle system, evenly spaced round a centre, and steps
 * them each frame. Without a system nothing is made, and Update then does nothing.
 */
#include "flow/menu/planets/PlanetEnergy.h"

#include "engine/util/Maths.h"
#include "objects/particles/ParticleSystem.h"
#include "objects/particles/Satellite.h"

namespace lumbrix {

PlanetEnergy::PlanetEnergy(const std::shared_ptr<ParticleSystem>& system, tarvel2d::Vector2 centre,
                           std::optional<tarvel2d::RandomRange> turnSpeed) {
    if (!system)
        return;
    for (int i = 0; i < Count; ++i) {
        std::shared_ptr<Particle> particle = system->AddParticle();
        particle->SetPosition(centre);
        // With Count 5, spark i starts at i times 2π/5 radians (72 degrees), so spark 2 starts at
        // about 2.51 radians.
        const float angle = static_cast<float>(i) * 2.0f * tarvel2d::Maths::Pi / static_cast<float>(Count);
        std::shared_ptr<Satellite> satellite = Satellite::Make(nullptr, particle, nullptr, angle, centre);
        // Each spark draws from the range on its own, so their turning speeds differ.
        if (turnSpeed)
            satellite->SetTurnSpeed(turnSpeed->Draw());
        satellites_.push_back(std::move(satellite));
    }
}

void PlanetEnergy::Update(float dt) {
    for (const auto& satellite : satellites_)
        satellite->Update(dt);
}

} // namespace lumbrix
