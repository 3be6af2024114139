/*
 * Moves one energy particle through its life. It orbits its energy until Collect hands it to the
 * bonus receiver, then flies toward that receiver's bonus target, counting down a random life only
 * while flying. Once its life is spent and it is within 10 px of the target, it is removed and
 * applies one bonus. If the hero's finish event fires first, the part stops flying, fades its
 * alpha to 0 and is removed without a bonus. It listens to the hero through a weak pointer, and
 * the listener is dropped on removal, on finish and in the destructor.
 */
#include "objects/exits/EnergyPart.h"

#include "world/BodyClip.h"
#include "engine/util/Maths.h"
#include "world/LevelScene.h"
#include "world/capabilities/IBonusAcceptable.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/scene/LevelRegistry.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

namespace {

float EnergyPartUniform() {
    return static_cast<float>(tarvel2d::Maths::NextDouble());
}

} // namespace

EnergyPart::EnergyPart(LevelScene* game, std::shared_ptr<Particle> particle,
                       const std::shared_ptr<BodyClip>& owner, float angle, tarvel2d::Vector2 centre)
    : Satellite(game, std::move(particle), owner, angle, centre) {
    life_ = 1.0f + EnergyPartUniform();
}

EnergyPart::~EnergyPart() {
    StopListening();
}

std::shared_ptr<BodyClip> EnergyPart::Receiver() const {
    if (Game() == nullptr)
        return nullptr;
    if (std::shared_ptr<BodyClip> receiver = Game()->Registry().BonusReceiver())
        return receiver;
    // Without a registered bonus receiver, the hero takes the bonus.
    return Game()->Registry().One<HeroBodyClip>();
}

void EnergyPart::Collect() {
    // The receiver becomes the owner before the speeds change, so the orbit logic now follows it.
    SetOwner(Receiver());
    std::shared_ptr<HeroBodyClip> hero = Game() != nullptr ? Game()->Registry().One<HeroBodyClip>() : nullptr;
    if (hero) {
        // Any earlier listener is removed first, so a second Collect never leaves two listeners on
        // the hero.
        StopListening();
        std::weak_ptr<Satellite> weak = weak_from_this();
        // The handler captures only a weak pointer, so the hero's event does not keep a removed
        // part alive.
        finishHandler_ = [weak] {
            if (auto self = std::static_pointer_cast<EnergyPart>(weak.lock()))
                self->OnHeroFinish();
        };
        hero_ = hero;
        hero->FinishEvent().AddListener(finishHandler_);
    }
    flying_ = true;
    // For example, a draw of 0.5 gives speed 200 and turn speed 0.075.
    SetSpeed(150.0f + 100.0f * EnergyPartUniform());
    SetTurnSpeed(0.05f + 0.05f * EnergyPartUniform());
}

void EnergyPart::OnHeroFinish() {
    StopListening();
    flying_ = false;
    fading_ = true;
}

void EnergyPart::StopListening() {
    // With no handler there is nothing to unhook, and a repeat call does nothing.
    if (!finishHandler_)
        return;
    if (std::shared_ptr<HeroBodyClip> hero = hero_.lock())
        hero->FinishEvent().RemoveListener(finishHandler_);
    finishHandler_ = nullptr;
    hero_.reset();
}

tarvel2d::Vector2 EnergyPart::TargetPosition() const {
    if (flying_) {
        std::shared_ptr<BodyClip> owner = Owner();
        if (auto* receiver = dynamic_cast<IBonusAcceptable*>(owner.get()))
            return receiver->BonusTarget();
    }
    return Satellite::TargetPosition();
}

void EnergyPart::Update(float dt) {
    Satellite::Update(dt);
    if (flying_)
        life_ -= dt;
    // Opacity fades only in the last 50 px of a flight: at a distance of 25 it is 25/50 = 0.5, and
    // at 50 or more, or when not flying, it is 1.
    const tarvel2d::Vector2 offset = TargetPosition() - GetParticle()->Position();
    const float distance = std::sqrt(offset.X * offset.X + offset.Y * offset.Y);
    GetParticle()->SetOpacityFloat(flying_ && distance < 50.0f ? std::clamp(distance / 50.0f, 0.0f, 1.0f)
                                                               : 1.0f);

    // A part is removed when it arrives after its life is spent, or once fading has taken alpha to
    // 0. The bonus is applied only while alpha is above 0, so a fully faded part gives none.
    if ((life_ <= 0.0f && distance <= 10.0f) || alpha_ <= 0.0f) {
        Remove();
        StopListening();
        if (alpha_ > 0.0f) {
            std::shared_ptr<BodyClip> receiver = Receiver();
            if (auto* acceptor = dynamic_cast<IBonusAcceptable*>(receiver.get()))
                acceptor->ApplyBonus();
        }
        return;
    }
    // After its life is spent, speed grows by 1 and turn speed by 0.005 every frame until the part
    // arrives.
    if (life_ <= 0.0f) {
        SetSpeed(Speed() + 1.0f);
        SetTurnSpeed(TurnSpeed() + 0.005f);
    }
    if (fading_ && alpha_ > 0.0f) {
        // Alpha is kept on a 0–255 scale and stepped toward 0 with a step of 5. Its floored value,
        // divided by 255, overrides the opacity set above: alpha 100 gives about 0.39.
        alpha_ = tarvel2d::Maths::StepTo(alpha_, 0.0f, 5.0f);
        GetParticle()->SetOpacityFloat(std::floor(alpha_) / 255.0f);
    }
}

} // namespace lumbrix
