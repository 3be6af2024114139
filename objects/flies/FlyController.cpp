#include "objects/flies/FlyController.h"

#include "engine/util/Maths.h"
#include "objects/particles/Particle.h"

#include <cmath>

namespace lumbrix {

namespace {

float FlyControllerRandom() {
    return static_cast<float>(tarvel2d::Maths::NextDouble());
}

float FlyControllerScale(std::optional<float> scale) {
    return scale ? *scale : 0.8f + 0.4f * FlyControllerRandom();
}

} // namespace

FlyController::FlyController(WindSampler windSource, GrassHeight grassHolder,
                             std::shared_ptr<Particle> particle, std::optional<float> scale,
                             std::optional<float> spread)
    : FlyBase(std::move(particle), FlyControllerScale(scale)), windSource_(std::move(windSource)),
      grassHolder_(std::move(grassHolder)) {
    const float fleeX = 10.0f + 20.0f * FlyControllerRandom();
    fleeStep_ = {fleeX, 30.0f + 20.0f * FlyControllerRandom()};
    const float s = spread.value_or(0.5f);
    windPhase_ = -s + 2.0f * s * FlyControllerRandom();
    windFactor_ = 10.0f + 10.0f * FlyControllerRandom();
    bobAmplitude_ = -5.0f + 25.0f * FlyControllerRandom();
}

float FlyController::GrassNow() const {
    return grassHolder_ ? grassHolder_() : 0.0f;
}

tarvel2d::Vector2 FlyController::ChooseTarget() const {
    const float wind = windSource_ ? windSource_(windPhase_) : 0.0f;
    const float grassShift = baseGrassY_ == -1.0f ? 0.0f : GrassNow() - baseGrassY_;
    return {Home().X + windFactor_ * wind, Home().Y + bobAmplitude_ * std::sin(Phase()) + grassShift};
}

void FlyController::Scare(float direction) {
    if (fleeSide_ == 0)
        fleeSide_ = direction > 0.0f ? -1 : (direction < 0.0f ? 1 : 0);
    scareTime_ = 0.5f + 2.0f * FlyControllerRandom();
}

void FlyController::Update(float dt) {
    if (baseGrassY_ == -1.0f)
        baseGrassY_ = GrassNow();
    tarvel2d::Vector2 target = ChooseTarget();
    if (fleeSide_ != 0) {
        target.X += static_cast<float>(fleeSide_) * fleeStep_.X;
        target.Y += fleeStep_.Y;
        if (const std::shared_ptr<Particle>& particle = FlyParticle())
            SetSpeed(std::abs(particle->Position().Y - target.Y) / fleeStep_.Y);
        scareTime_ -= dt;
        if (scareTime_ <= 0.0f)
            fleeSide_ = 0;
    }
    SetTarget(target);
    FlyBase::Update(dt);
}

} // namespace lumbrix
