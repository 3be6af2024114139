/*
 * Drives one fur strand's rotation. Each strand gets its own random sway. Its bend grows at once
 * but relaxes gradually. Each update eases the particle's rotation toward base + spin + sway +
 * shown bend.
 */
#include "objects/fur/RotatorGrass.h"

#include "engine/util/Maths.h"
#include "objects/particles/Particle.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumbrix {

namespace {

float StrandRandom() {
    return static_cast<float>(tarvel2d::Maths::NextDouble());
}

tarvel2d::CosChanger StrandSway() {
    // The rate is drawn from [0.005, 0.01) and the phase from [0, 2π), so neighbouring strands
    // sway out of step.
    tarvel2d::CosChanger sway(-15.0f, 15.0f, 0.005f + 0.005f * StrandRandom());
    sway.SetPhase(tarvel2d::Maths::TwoPi * StrandRandom());
    return sway;
}

} // namespace

RotatorGrass::RotatorGrass(std::shared_ptr<Particle> particle, bool isBalloon)
    : particle_(std::move(particle)), isBalloon_(isBalloon), sway_(StrandSway()) {}

void RotatorGrass::SetInitialAngle(float angle) {
    initialAngle_ = angle;
    baseRotation_ = angle * tarvel2d::Maths::DegreesPerRadian - 90.0f;
    if (particle_)
        particle_->SetRotation(baseRotation_ / tarvel2d::Maths::DegreesPerRadian);
}

void RotatorGrass::UpdateAngle(float dt, float spin) {
    sway_.Update(isBalloon_ ? dt * 30.0f : dt);
    // Example: a bend of 0.1 after 0.3 shows 0.25, 0.2, 0.15, then 0.1 once within 0.05.
    if (std::abs(bend_) >= std::abs(shownBend_)) {
        shownBend_ = bend_;
    } else if (std::abs(bend_ - shownBend_) > 0.05f) {
        shownBend_ += (bend_ > shownBend_ ? 1.0f : -1.0f) * 0.05f;
    } else {
        shownBend_ = bend_;
    }
    if (!particle_)
        return;
    const float target =
        baseRotation_ + spin + sway_.Value() + shownBend_ * tarvel2d::Maths::DegreesPerRadian;
    const float current = particle_->Rotation() * tarvel2d::Maths::DegreesPerRadian;
    const float gap = std::abs(current - target);
    // For a balloon the seventh is multiplied by about 57.3, so any gap over about 0.37 degrees
    // reaches the 3-degree cap.
    float step = isBalloon_ ? gap / 7.0f * tarvel2d::Maths::DegreesPerRadian : gap / 7.0f;
    step = std::min(step, 3.0f);
    particle_->SetRotation(tarvel2d::Maths::StepTo(current, target, step) /
                           tarvel2d::Maths::DegreesPerRadian);
}

} // namespace lumbrix
