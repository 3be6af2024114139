#pragma once

#include "engine/util/IUpdatable.h"
#include "engine/util/Vector2.h"

#include <memory>

namespace lumbrix {

class LevelScene;
class Particle;

// One puff of dust under an object sliding on the ground: it rises, drifts and fades, then goes
// back to the level's dust pool.
class DustData : public tarvel2d::IUpdatable {
public:
    // velocity: the object's (physics units per second); position: pixels; kind scales the opacity.
    DustData(LevelScene& game, tarvel2d::Vector2 velocity, tarvel2d::Vector2 position, float speed,
             int kind);

    void Update(float dt) override;

    const std::shared_ptr<Particle>& GetParticle() const { return particle_; }
    float FadeStep() const { return fadeStep_; }
    bool Stopped() const { return stopped_; }
    void SetStopped(bool value) { stopped_ = value; }
    bool Finished() const { return finished_; }
    // Pixels per second.
    tarvel2d::Vector2 Velocity() const { return velocity_; }

private:
    std::shared_ptr<Particle> particle_;
    float fadeStep_ = 0.0f;
    bool stopped_ = false;
    bool finished_ = false;
    tarvel2d::Vector2 velocity_;
};

} // namespace lumbrix
