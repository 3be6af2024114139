#pragma once

#include "engine/util/IUpdatable.h"
#include "engine/util/RandomRange.h"
#include "engine/util/Vector2.h"

#include <memory>
#include <optional>
#include <vector>

namespace lumbrix {

class ParticleSystem;
class Satellite;

// Five energy sparks of a particle system circling a point of a planet.
class PlanetEnergy : public tarvel2d::IUpdatable {
public:
    static constexpr int Count = 5;

    // Without a range the sparks keep their own turning speed.
    PlanetEnergy(const std::shared_ptr<ParticleSystem>& system, tarvel2d::Vector2 centre,
                 std::optional<tarvel2d::RandomRange> turnSpeed = std::nullopt);

    void Update(float dt) override;
    const std::vector<std::shared_ptr<Satellite>>& Satellites() const { return satellites_; }

private:
    std::vector<std::shared_ptr<Satellite>> satellites_;
};

} // namespace lumbrix
