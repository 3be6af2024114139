/*
 * Moves a decorative fly's particle toward its target on each update, at a speed drawn at random
 * per fly, while a cosine opacity changer makes it blink and a phase advances. Members are built
 * in declaration order: the particle is scaled first, then the opacity changer and home are built
 * from it. Speed, phase, phase step and the blink's parameters are all random.
 */
#include "objects/flies/FlyBase.h"

#include "engine/util/Maths.h"
#include "engine/util/VectorUtil.h"
#include "objects/particles/Particle.h"

#include <cmath>

namespace lumbrix {

namespace {

float FlyBaseRandom() {
    return static_cast<float>(tarvel2d::Maths::NextDouble());
}

// The particle must exist before the blink is made from it.
std::shared_ptr<Particle> FlyBaseScaled(std::shared_ptr<Particle> particle, float scale) {
    // A null particle passes through; such a fly only advances its phase and blink.
    if (particle)
        particle->SetScale(scale);
    return particle;
}

tarvel2d::Vector2 FlyBaseStart(const std::shared_ptr<Particle>& particle) {
    // Without a particle, home and target start at the origin.
    return particle ? particle->Position() : tarvel2d::Vector2();
}

} // namespace

// Speed is 0.25 to 0.75 px per update, phase is 4πr − 2π (from −2π up to 2π), and the phase step
// is 0.01 to 0.02 rad per update.
FlyBase::FlyBase(std::shared_ptr<Particle> particle, float scale)
    : particle_(FlyBaseScaled(std::move(particle), scale)),
      opacityChanger_(particle_, 0.0f, 0.5f + 0.1f * FlyBaseRandom(), 0.01f + 0.06f * FlyBaseRandom()),
      speed_(0.25f + 0.5f * FlyBaseRandom()),
      phase_(4.0f * tarvel2d::Maths::Pi * FlyBaseRandom() - tarvel2d::Maths::TwoPi),
      phaseStep_(0.01f + 0.01f * FlyBaseRandom()), home_(FlyBaseStart(particle_)), target_(home_) {}

float FlyBase::StepLength(tarvel2d::Vector2 d, float speed) {
    float sideways = 1.0f;
    if (d.Y == 0.0f) {
        // Level with the target: the full sideways step, whatever the vertical speed.
        if (d.X == 0.0f)
            return 0.0f;
    } else {
        // min(|dx / dy * speed|, 1) without dividing into an overflow or 0 * inf.
        const float across = std::abs(d.X) * std::abs(speed);
        // Example: for d = (3, 4) and speed 0.5, across is 1.5, which is less than 4, so sideways
        // is 0.375 and the step is sqrt(0.140625 + 0.25) = 0.625.
        if (across < std::abs(d.Y))
            sideways = across / std::abs(d.Y);
    }
    return std::sqrt(sideways * sideways + speed * speed);
}

void FlyBase::Update(float dt) {
    if (particle_) {
        const tarvel2d::Vector2 position = particle_->Position();
        const tarvel2d::Vector2 d = target_ - position;
        // No move once the particle is on the target.
        if (d.X != 0.0f || d.Y != 0.0f)
            particle_->SetPosition(tarvel2d::VectorUtil::StepTo(position, target_, StepLength(d, speed_)));
    }
    phase_ += phaseStep_;
    opacityChanger_.Update(dt);
}

} // namespace lumbrix
