/*
 * Runs the final level's ending as a chain of timed steps on the hero. FinishReached starts the
 * shake, music, lights, zoom and letterbox. After schedules member functions through a weak
 * pointer, so a step that comes due once the hero is gone does nothing. AfterShake makes the body
 * dynamic and starts the walk; Update pushes it left until it settles near its target. StopWalk
 * then freezes it and branches, on whether the rose was saved, into the smile or the tear
 * sequence, both ending in ShowOutro. The rose is looked up by id whenever it is needed, and the
 * flow's back event disposes the outro.
 */
#include "objects/ending/EndHeroBodyClip.h"

#include "engine/animation/MovieClip.h"
#include "engine/animation/NodeValues.h"
#include "engine/sound/SoundManager.h"
#include "engine/tween/Cubic.h"
#include "engine/tween/TweenObject.h"
#include "engine/util/Log.h"
#include "engine/util/Maths.h"
#include "objects/ending/BackMovieStripes.h"
#include "objects/ending/EndRoseBodyClip.h"
#include "objects/ending/Outro.h"
#include "objects/exits/EnergyPart.h"
#include "objects/eyes/HeroEye.h"
#include "objects/hero/HeroTail.h"
#include "objects/particles/LevelParticles.h"
#include "objects/particles/ParticleSystem.h"
#include "progress/UserData.h"
#include "widgets/Actions.h"
#include "widgets/Button.h"
#include "world/LevelScene.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "world/scene/LevelFlow.h"
#include "world/scene/LevelHud.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace lumbrix {

using tarvel2d::Vector2;

namespace {

// Eye target angles in radians passed to Look, and a rotation offset added to the tail in
// BecomeSad.
constexpr float kEndHeroLookAtRose = 2.3561945f;
constexpr float kEndHeroLookAway = 3.7699113f;
constexpr float kEndHeroLookDown = 4.712389f;
constexpr float kEndHeroTailDrop = -1.2217306f;

// A uniform sample from Maths::NextDouble, narrowed to float.
float EndHeroUniform() {
    return static_cast<float>(tarvel2d::Maths::NextDouble());
}

} // namespace

// Example: 150 stars gives 50.0 lights and 151 gives 50.333.
float EndHeroBodyClip::LightCount() {
    // The 140 places of the level table; the sum is a float so that stars short of three still
    // count toward the last light.
    return static_cast<float>(UserData::Instance().GetStarsEnd(0, 140)) / 3.0f;
}

void EndHeroBodyClip::Init() {
    HeroBodyClip::Init();
    LevelScene& game = Game();
    // The energy system is switched to additive blending for the lights; a level without one skips
    // this.
    if (const std::shared_ptr<ParticleSystem>& energy = LevelParticles::Of(game).EnergySystem) {
        tarvel2d::SpriteBatchProperties properties = energy->SpriteBatchProperties();
        properties.BlendMode = tarvel2d::BlendMode::Additive;
        energy->SetSpriteBatchProperties(properties);
    }
    Eye()->SetRandomAnimationsEnabled(false);
    // The level's events die with it, before its objects: the handler holds the hero weakly and
    // stays until then.
    std::weak_ptr<BodyClip> weak = weak_from_this();
    game.Flow().BackEvent().AddListener(tarvel2d::Action([weak] {
        if (auto self = std::static_pointer_cast<EndHeroBodyClip>(weak.lock()))
            self->OnBack();
    }));
}

void EndHeroBodyClip::After(float delay, void (EndHeroBodyClip::*member)()) {
    std::weak_ptr<BodyClip> weak = weak_from_this();
    // The weak pointer comes from this object, so the cast gives back its own type; a hero already
    // gone makes the step do nothing.
    Schedule(tarvel2d::Action([weak, member] {
                 if (auto self = std::static_pointer_cast<EndHeroBodyClip>(weak.lock()))
                     ((*self).*member)();
             }),
             delay);
}

std::shared_ptr<EndRoseBodyClip> EndHeroBodyClip::Rose() {
    auto& objects = Builder()->Objects();
    auto found = objects.find("rose");
    std::shared_ptr<EndRoseBodyClip> rose =
        found != objects.end() ? std::dynamic_pointer_cast<EndRoseBodyClip>(found->second) : nullptr;
    // roseMissingLogged_ limits the error and the event to the first failed lookup; later calls
    // still return null.
    if (!rose && !roseMissingLogged_) {
        roseMissingLogged_ = true;
        tarvel2d::Log::For("Lumbrix.Level")
            .Error(
                "EndingWithoutRose",
                "level{Level}iPhone: the final level has no EndRoseBodyClip with the id \"rose\"; the ending "
                "runs without lights and rose",
                Game().LevelIndex());
        Game().LogEvent("ending without rose");
    }
    return rose;
}

void EndHeroBodyClip::FinishReached() {
    // Returns without acting unless the level counts as completed.
    if (!LevelCompleted())
        return;
    LevelScene& game = Game();
    roseSaved_ = UserData::Instance().RoseSaved();
    tarvel2d::SoundManager::PlayMusic(roseSaved_ ? "ending2" : "ending1");
    Actions::ShakeWithDurationPositionOffsetCountScaleDiff(*View(), 8.0f, View()->Position(), 4.0f, 50, 0.1f);
    // The 8 s delay matches the 8 s shake, so the walk starts as the trembling ends.
    After(8.0f, &EndHeroBodyClip::AfterShake);
    CreateLights();
    // The camera closes in on the hero and the rose together, so the rose stays in view.
    tarvel2d::Vector2 focus = Clip()->Position();
    if (std::shared_ptr<EndRoseBodyClip> rose = Rose(); rose && rose->Clip())
        focus = (focus + rose->Clip()->Position()) / 2.0f;
    game.Flow().ZoomToScaleTime(focus, 1.6f, 10.0f);
    game.Flow().SetHintsAllowed(false);
    Eye()->SetRandomAnimationsEnabled(false);
    AddStripesView();
    game.Flow().RenewGround();
    After(7.0f, &EndHeroBodyClip::PlayShakeSound);
    game.LogEvent("ending trembles");
}

void EndHeroBodyClip::CreateLights() {
    if (!Rose())
        return;
    const float n = LightCount();
    // Light i is scheduled at 8·sin(i/n·π/2) s, so the gaps shrink toward 8 s and every light
    // comes before AfterShake. Example: n = 4 gives three lights, at 3.06, 5.66 and 7.39 s. A
    // fractional n still counts only whole i below it, so n = 0.5 gives none.
    for (int i = 1; static_cast<float>(i) < n; ++i)
        After(8.0f * std::sin(static_cast<float>(i) / n * tarvel2d::Maths::Pi / 2.0f),
              &EndHeroBodyClip::CreateLight);
    // Reset to the starting speed; CreateLight adds 10 for each light.
    lightSpeed_ = 200.0f;
}

void EndHeroBodyClip::CreateLight() {
    LevelScene& game = Game();
    const std::shared_ptr<ParticleSystem>& system = LevelParticles::Of(game).EnergySystem;
    if (!system)
        return;
    std::shared_ptr<Particle> particle = system->AddOrGetInvisible();
    auto light =
        Satellite::Make<EnergyPart>(&game, particle, shared_from_this(),
                                    EndHeroUniform() * 2.0f * tarvel2d::Maths::Pi, Clip()->Position());
    light->SetLife(1.0f + EndHeroUniform());
    light->Collect();
    // Example: the 41st light reaches 200 + 40·10 = 600, so it and every later light fly at the
    // cap.
    light->SetSpeed(std::min(lightSpeed_, MaxLightSpeed));
    lightSpeed_ += 10.0f;
    lights_.push_back(light);
    Eye()->SetBonusTime(0.5f);
}

void EndHeroBodyClip::AddStripesView() {
    LevelScene& game = Game();
    stripes_ = std::make_shared<BackMovieStripes>();
    std::weak_ptr<BodyClip> weak = weak_from_this();
    stripes_->BackEvent().AddListener(tarvel2d::Action([weak] {
        if (auto self = std::static_pointer_cast<EndHeroBodyClip>(weak.lock()))
            self->Game().Flow().Back();
    }));
    // Depth 16 keeps the stripes and their back button above the outro, which is added at 15.
    game.AddChild(stripes_, 16);
    game.Hud().HideButton(game.Hud().PauseButton());
    game.Hud().HideButton(game.Hud().RestartButton());
    stripes_->Show();
}

void EndHeroBodyClip::PlayShakeSound() {
    tarvel2d::SoundManager::PlaySound("murrelIsTrying", 0.3f);
}

void EndHeroBodyClip::AfterShake() {
    // Clearing the view's tweens ends the shake before the body starts to move.
    View()->GetTweener().Clean();
    SetTailFrozen(false);
    if (b2Body* body = Body()) {
        PhysicsWorld& world = PhysicsWorld::Of(body);
        world.SetType(body, b2_dynamicBody);
        const BodyRef ref = world.RefOf(body);
        // The sensor change is deferred through Change, so the body is found again from its
        // reference rather than captured raw.
        world.Change([&world, ref] {
            if (b2Body* live = world.Resolve(ref))
                PhysicsUtil::SetSensor(live, false);
        });
    }
    walking_ = true;
    walkStartX_ = Clip()->Position().X;
    Eye()->SetRandomAnimationsEnabled(false);
    tarvel2d::SoundManager::PlaySound("newClip1", 0.5f);
    Game().LogEvent("ending walks");
}

void EndHeroBodyClip::Update(float dt) {
    HeroBodyClip::Update(dt);
    if (!walking_ || stopped_)
        return;
    b2Body* body = Body();
    if (body == nullptr || body->GetType() != b2_dynamicBody)
        return;
    b2Vec2 velocity = body->GetLinearVelocity();
    // Keeps the horizontal velocity at -0.05 or below: a hero at rest or moving right is pushed
    // left, and a faster leftward speed is left alone.
    if (velocity.x > -0.05f) {
        velocity.x = -0.05f;
        body->SetLinearVelocity(velocity);
    }
    const float x = Clip()->Position().X;
    // The position is in pixels and the velocity in physics units. Example: starting at x = 500
    // the target is 376; at x = 380 with velocity.x = -0.05 the walk stops.
    if (std::fabs(x - (walkStartX_ - WalkDistance)) < 10.0f && std::fabs(velocity.x) < 0.1f)
        StopWalk();
}

void EndHeroBodyClip::StopWalk() {
    if (b2Body* body = Body()) {
        PhysicsWorld& world = PhysicsWorld::Of(body);
        // The body becomes static at once, while the velocities are zeroed in a deferred change on
        // the reference looked up again.
        world.SetType(body, b2_staticBody);
        const BodyRef ref = world.RefOf(body);
        world.Change([&world, ref] {
            if (b2Body* live = world.Resolve(ref)) {
                live->SetLinearVelocity({0.0f, 0.0f});
                live->SetAngularVelocity(0.0f);
            }
        });
    }
    stopped_ = true;
    SetSleeping(true);
    Eye()->SetFollowsVelocity(false);
    Eye()->SetLookDistance(0.0f);
    tarvel2d::SoundManager::PlaySound("murrelIsHoping", 0.3f);
    Game().LogEvent("ending stops");
    After(0.2f, &EndHeroBodyClip::LookAtRose);
    // Timing from the stop: a saved rose gives the look at 0.2 s, the smile at 2.0 s and the outro
    // at 3.0 s. Otherwise the look comes at 0.2 s and the tear at 1.5 s, followed by looking away
    // at 2.5 s, back at 4.0 s, sadness at 6.0 s and the outro at 7.0 s.
    if (roseSaved_)
        After(2.0f, &EndHeroBodyClip::SmileAfterLook);
    else
        After(1.5f, &EndHeroBodyClip::LookAtTear);
}

void EndHeroBodyClip::Look(float angle) {
    SetEyeTargetAngle(angle);
    // The logged angle is in whole degrees, rounded.
    Game().LogEvent("ending look " +
                    std::to_string(static_cast<int>(std::lround(tarvel2d::Maths::Degrees(angle)))));
}

void EndHeroBodyClip::LookAtRose() {
    Look(kEndHeroLookAtRose);
}

void EndHeroBodyClip::SmileAfterLook() {
    Eye()->SetLookDistance(0.0f);
    Eye()->Smile();
    Game().LogEvent("ending smile");
    After(1.0f, &EndHeroBodyClip::ShowOutro);
}

void EndHeroBodyClip::LookAtTear() {
    if (std::shared_ptr<EndRoseBodyClip> rose = Rose())
        rose->DropTear();
    After(1.0f, &EndHeroBodyClip::LookAway);
    After(2.5f, &EndHeroBodyClip::LookAtRose);
    After(4.5f, &EndHeroBodyClip::BecomeSad);
    After(5.5f, &EndHeroBodyClip::ShowOutro);
}

void EndHeroBodyClip::LookAway() {
    Look(kEndHeroLookAway);
}

void EndHeroBodyClip::BecomeSad() {
    Look(kEndHeroLookDown);
    tarvel2d::SoundManager::PlaySound("saddness", 0.8f);
    Eye()->PlayAnimation({"McEyeCloseSlow", std::nullopt, false, false}, true);
    if (auto* clip = dynamic_cast<tarvel2d::MovieClip*>(Eye()->AnimatedClip())) {
        clip->SetRepeat(false);
        // Capping the eye clip's frames at 18, with no repeat, keeps the slow close from running
        // to its end.
        clip->Player().SetMaxFrame(18.0f);
    }
    Eye()->SetRandomAnimationsEnabled(false);
    if (const std::shared_ptr<HeroTail>& tail = Tail()) {
        // The tail turns over 2 s with a cubic ease in and out, to its current rotation plus the
        // drop.
        tail->GetTweener().Start(2.0f).Tween(tarvel2d::NodeValues::Rotation,
                                             tail->Rotation() + kEndHeroTailDrop,
                                             tarvel2d::EaseFunction(&tarvel2d::Cubic::EaseInOut));
    }
    Game().LogEvent("ending sad");
}

void EndHeroBodyClip::ShowOutro() {
    outro_ = std::make_shared<Outro>(roseSaved_);
    // Depth 15 puts the outro below the letterbox stripes at 16.
    Game().AddChild(outro_, 15);
    tarvel2d::Log::For("Lumbrix.Flow")
        .Info("OutroShown", roseSaved_ ? "Outro: rose saved" : "Outro: rose not saved");
    Game().LogEvent(roseSaved_ ? "outro rose saved" : "outro rose not saved");
}

void EndHeroBodyClip::OnBack() {
    if (!outro_)
        return;
    // outro_ is emptied first, so a repeated back event returns at the check above.
    std::shared_ptr<Outro> outro = std::move(outro_);
    outro->Dispose();
    if (outro->Parent() != nullptr)
        outro->RemoveFromParent();
}

void EndHeroBodyClip::UpdateShadow(float dt) {
    // A stopped hero always shows its shadow and skips the base update.
    if (stopped_) {
        // Resting on its slope, the hero keeps its shadow.
        if (Shadow())
            Shadow()->SetVisible(true);
        return;
    }
    HeroBodyClip::UpdateShadow(dt);
}

} // namespace lumbrix
