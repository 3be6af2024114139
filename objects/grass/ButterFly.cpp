/*
 * Moves a butterfly by advancing its angle, retargeting around its home point, then letting the
 * fly base step toward that target.
 */
#include "objects/grass/ButterFly.h"

#include <cmath>

namespace lumbrix {

ButterFly::ButterFly(std::shared_ptr<Particle> particle, float scale) : FlyBase(std::move(particle), scale) {}

tarvel2d::Vector2 ButterFly::ChooseTarget() const {
    return Home() + tarvel2d::Vector2(5.0f * (std::sin(angle_) + 1.0f), 3.5f * std::sin(Phase()));
}

void ButterFly::Update(float dt) {
    angle_ += angleStep_;
    SetTarget(ChooseTarget());
    FlyBase::Update(dt);
}

} // namespace lumbrix
