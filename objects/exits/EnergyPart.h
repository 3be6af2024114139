#pragma once

#include "objects/particles/Satellite.h"

#include "engine/util/Callback.h"

#include <memory>

namespace lumbrix {

class HeroBodyClip;
class IBonusAcceptable;

// One of an energy's five glowing particles. It circles its energy until collected, then flies to
// the bonus receiver (the level's rose, else the hero), speeding up once its life is spent, and is
// absorbed there with ApplyBonus. If the hero finishes while it still flies, it fades out without
// a bonus.
//
// Make it with Satellite::Make so that it joins the level's updatables.
class EnergyPart : public Satellite {
public:
    // Draws the satellite's speeds, then Life.
    EnergyPart(LevelScene* game, std::shared_ptr<Particle> particle, const std::shared_ptr<BodyClip>& owner,
               float angle, tarvel2d::Vector2 centre);
    ~EnergyPart() override;

    // Off to the receiver: it becomes the owner, and the part fades if the hero finishes first.
    void Collect();
    void OnHeroFinish();

    // While flying, the receiver's bonus target; otherwise the owner's body.
    tarvel2d::Vector2 TargetPosition() const override;
    void Update(float dt) override;

    float Life() const { return life_; }
    void SetLife(float life) { life_ = life; }
    float Alpha() const { return alpha_; }
    bool Flying() const { return flying_; }
    bool Fading() const { return fading_; }

private:
    // The level's bonus receiver when it has one, else its hero; none without either.
    std::shared_ptr<BodyClip> Receiver() const;
    void StopListening();

    float life_ = 1.0f;
    float alpha_ = 255.0f;
    bool flying_ = false;
    bool fading_ = false;
    std::weak_ptr<HeroBodyClip> hero_;
    tarvel2d::Action finishHandler_;
};

} // namespace lumbrix
