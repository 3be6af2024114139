#pragma once

#include "engine/util/IUpdatable.h"

#include <memory>
#include <vector>

namespace lumbrix {

class ButterFly;
class ParticleSystem;

// A ring of butterflies fluttering round a planet, each a particle of the given system.
class PlanetSurround : public tarvel2d::IUpdatable {
public:
    static constexpr int Count = 128;
    static constexpr float Radius = 115.0f;
    static constexpr float RadiusSpread = 5.0f;
    static constexpr float Speed = 0.3f;
    static constexpr float SpeedSpread = 0.15f;

    explicit PlanetSurround(const std::shared_ptr<ParticleSystem>& system);

    void Update(float dt) override;
    const std::vector<std::shared_ptr<ButterFly>>& Flies() const { return flies_; }

private:
    std::vector<std::shared_ptr<ButterFly>> flies_;
};

} // namespace lumbrix
