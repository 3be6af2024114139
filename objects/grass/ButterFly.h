#pragma once

#include "engine/util/Vector2.h"
#include "objects/flies/FlyBase.h"

#include <memory>

namespace lumbrix {

class Particle;

// A butterfly fluttering about its home point: up to 10 pixels to the right of it and 3.5 up or down,
// on two unrelated rhythms. Its owner sets AngleStep and updates it.
class ButterFly : public FlyBase {
public:
    ButterFly(std::shared_ptr<Particle> particle, float scale);

    // Angle += AngleStep, Target = ChooseTarget(), then the fly's step toward it.
    void Update(float dt) override;
    // Home + (5 (sin Angle + 1), 3.5 sin Phase).
    tarvel2d::Vector2 ChooseTarget() const;

    // Radians.
    float Angle() const { return angle_; }
    void SetAngle(float angle) { angle_ = angle; }
    // Radians per update.
    float AngleStep() const { return angleStep_; }
    void SetAngleStep(float step) { angleStep_ = step; }

private:
    float angle_ = 0.0f;
    float angleStep_ = 0.0f;
};

} // namespace lumbrix
