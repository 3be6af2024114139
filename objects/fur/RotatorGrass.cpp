#include "objects/fur/RotatorGrass.h"

#include "objects/particles/Particle.h"

#include <utility>

namespace lumbrix {

RotatorGrass::RotatorGrass(std::shared_ptr<Particle> particle, bool isBalloon)
    : particle_(std::move(particle)), isBalloon_(isBalloon) {}

void RotatorGrass::SetInitialAngle(float angle) {
    initialAngle_ = angle;
    baseRotation_ = angle * 180.0f / 3.1415927f - 90.0f;
    if (particle_)
        particle_->SetRotation(baseRotation_ * 3.1415927f / 180.0f);
}

void RotatorGrass::UpdateAngle(float, float) {}

} // namespace lumbrix
