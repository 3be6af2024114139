#pragma once

#include "engine/util/IUpdatable.h"
#include "engine/util/Vector2.h"
#include "widgets/CosPropertyChanger.h"

#include <memory>

namespace lumbrix {

class Particle;

// A decorative fly: one particle that heads for its target, blinking and keeping a bobbing phase.
// Updated by whoever owns it (a grass tuft, a menu planet).
class FlyBase : public tarvel2d::IUpdatable {
public:
    // The particle takes the scale on both axes; home and target start at its position.
    FlyBase(std::shared_ptr<Particle> particle, float scale);

    // Moves the particle toward the target by at most StepLength, advances the phase and the blink.
    void Update(float dt) override;

    // The longest move of one update toward a target d away (pixels) at the vertical step speed:
    // speed straight up or down, growing to at most sqrt(1 + speed^2) as d turns sideways. Always
    // finite for finite input; 0 on the target itself.
    static float StepLength(tarvel2d::Vector2 d, float speed);

    const std::shared_ptr<Particle>& FlyParticle() const { return particle_; }
    const CosOpacityChanger& OpacityChanger() const { return opacityChanger_; }
    // Pixels per update.
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    // Radians, and radians per update.
    float Phase() const { return phase_; }
    void SetPhase(float phase) { phase_ = phase; }
    float PhaseStep() const { return phaseStep_; }
    void SetPhaseStep(float step) { phaseStep_ = step; }
    // Pixels.
    tarvel2d::Vector2 Home() const { return home_; }
    void SetHome(tarvel2d::Vector2 home) { home_ = home; }
    tarvel2d::Vector2 Target() const { return target_; }
    void SetTarget(tarvel2d::Vector2 target) { target_ = target; }

private:
    std::shared_ptr<Particle> particle_;
    CosOpacityChanger opacityChanger_;
    float speed_;
    float phase_;
    float phaseStep_;
    tarvel2d::Vector2 home_;
    tarvel2d::Vector2 target_;
};

} // namespace lumbrix
