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

void FlyController::KeepClearOf(tarvel2d::Vector2 centre, float radius) {
    const std::shared_ptr<Particle>& particle = FlyParticle();
    const float scale = particle ? std::abs(particle->ScaleX()) : 1.0f;
    clearings_.push_back({centre, radius + HalfWidth * scale, Home().X < centre.X ? -1.0f : 1.0f});
    SetHome(OutOfClearings(Home()));
    SetTarget(OutOfClearings(Target()));
    if (particle)
        particle->SetPosition(OutOfClearings(particle->Position()));
}

tarvel2d::Vector2 FlyController::OutOfClearings(tarvel2d::Vector2 point) const {
    for (const Clearing& clearing : clearings_) {
        const tarvel2d::Vector2 d = point - clearing.Centre;
        if (d.X * d.X + d.Y * d.Y < clearing.Radius * clearing.Radius)
            point.X = clearing.Centre.X +
                      clearing.Side * std::sqrt(clearing.Radius * clearing.Radius - d.Y * d.Y);
    }
    return point;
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
    SetTarget(OutOfClearings(target));
    FlyBase::Update(dt);
    // A straight step toward a target beside a circle can cut across its edge: the fly is put back
    // on the edge straight out from the centre, so it slides round rather than jumping across.
    if (const std::shared_ptr<Particle>& particle = FlyParticle()) {
        tarvel2d::Vector2 at = particle->Position();
        for (const Clearing& clearing : clearings_) {
            const tarvel2d::Vector2 d = at - clearing.Centre;
            const float length = d.Length();
            if (length < clearing.Radius)
                at = length > 0.0f ? clearing.Centre + d * (clearing.Radius / length)
                                   : clearing.Centre + tarvel2d::Vector2(clearing.Side * clearing.Radius, 0.0f);
        }
        particle->SetPosition(at);
    }
}

} // namespace lumbrix
