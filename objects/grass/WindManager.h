#pragma once

#include "engine/util/IUpdatable.h"

namespace lumbrix {

// The level wind: a strength that drifts slowly between -1 and 1 and a wave running at Speed
// radians per update. Each reader samples the wave at its own phase offset.
class WindManager : public tarvel2d::IUpdatable {
public:
    // Draws the angle and the strength.
    explicit WindManager(float speed);

    // (sin(Phase + offset) + 1) × 0.5 × Strength: between 0 and Strength.
    float GetWind(float phaseOffset) const;
    // Once per frame; dt is not used: the angle drifts up by 0.01 u, the phase moves by Speed.
    void Update(float dt) override;

    float Strength() const { return strength_; }
    void SetStrength(float strength) { strength_ = strength; }
    float Angle() const { return angle_; }
    float Phase() const { return phase_; }
    void SetPhase(float phase) { phase_ = phase; }
    float Speed() const { return speed_; }

private:
    float strength_;
    float angle_;
    float phase_ = 0.0f;
    float speed_;
};

} // namespace lumbrix
