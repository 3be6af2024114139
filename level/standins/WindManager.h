#pragma once

#include "engine/util/IUpdatable.h"

namespace lumbrix::standin {

// Stand-in for the level wind until the grass and wind are built: its strength drifts between -1
// and 1 while its wave phase runs at a fixed speed per update.
class WindManager : public tarvel2d::IUpdatable {
public:
    // Draws the angle and the strength.
    explicit WindManager(float speed);

    // (sin(Phase + offset) + 1) × 0.5 × Strength.
    float GetWind(float phaseOffset) const;
    // dt is not used: the angle drifts by 0.01 u, the phase moves by Speed.
    void Update(float dt) override;

    float Strength() const { return strength_; }
    float Angle() const { return angle_; }
    float Phase() const { return phase_; }
    float Speed() const { return speed_; }

private:
    float strength_;
    float angle_;
    float phase_ = 0.0f;
    float speed_;
};

} // namespace lumbrix::standin
