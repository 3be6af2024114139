/*
 * Runs the balloon's deaths and its return. Explode starts a swelling that UpdateSwelling carries
 * on for SwellTicks frames before DoExplode bursts the balloon. Eat freezes the body and
 * UpdateEaten moves it toward the eat point. Both deaths ask the level flow to fail, once, through
 * RequestRestart. Restart and Respawn chain timed steps, each kept in a token that the step clears
 * on entry, so StopRespawnActions and Cancel can stop the rest of the chain. The flags exploding_,
 * eaten_, restartRequested_, levelCompleted_ and restarting_ gate CanDie and the scheduled steps.
 */
#include "objects/balloon/BaloonLife.h"

#include "config/Sounds.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/scene/Node.h"
#include "engine/sound/SoundManager.h"
#include "engine/tween/Tweener.h"
#include "engine/util/Maths.h"
#include "engine/util/VectorUtil.h"
#include "objects/balloon/BaloonBodyClip.h"
#include "objects/balloon/BaloonCarrier.h"
#include "objects/balloon/BaloonDrag.h"
#include "objects/balloon/BaloonPhysics.h"
#include "objects/balloon/BaloonTail.h"
#include "objects/eyes/HeroEye.h"
#include "objects/hero/HeroBodyClip.h"
#include "objects/particles/Explosion.h"
#include "objects/particles/Portal.h"
#include "world/LevelScene.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "world/scene/LevelFlow.h"
#include "world/scene/LevelRegistry.h"

namespace lumbrix {

namespace {

// The spacing of the respawn steps: from Restart at 0 s, Respawn runs at 0.2, BeginRespawn at 0.4,
// ShowBody at 0.6, FinishRespawn at 1.3 (after kGrowTime) and HidePortal at 1.5.
constexpr float kRespawnStep = 0.2f;
constexpr float kGrowTime = 0.7f;

} // namespace

// Helpers.

tarvel2d::Action BaloonLife::ScheduleSelf(void (BaloonLife::*member)(), float delay) {
    // The balloon's own schedule: it holds the balloon, and so this part, weakly and keeps it for
    // the call.
    return balloon_.Schedule([this, member] { (this->*member)(); }, delay);
}

// Nulling the token marks that no step is pending.
void BaloonLife::Cancel(tarvel2d::Action& token) {
    balloon_.UnSchedule(token);
    token = nullptr;
}

tarvel2d::Node& BaloonLife::View() const {
    return *balloon_.Clip();
}

void BaloonLife::Report(const std::string& line) const {
    balloon_.Game().LogEvent(line);
}

bool BaloonLife::CanDie() const {
    b2Body* body = balloon_.Body();
    // A balloon that is dying, eaten or already failing cannot die again, and neither can one with
    // a missing or disabled body.
    return body != nullptr && body->IsEnabled() && !exploding_ && !eaten_ && !restartRequested_;
}

void BaloonLife::RequestRestart(float delay) {
    // Once per life, and never after the level is completed, the level flow is told to fail after
    // delay seconds.
    if (levelCompleted_ || restartRequested_)
        return;
    restartRequested_ = true;
    balloon_.Game().Flow().Fail(delay);
}

// The frame.

void BaloonLife::UpdateEaten() {
    if (!eaten_)
        return;
    b2Body* body = balloon_.Body();
    const tarvel2d::Vector2 position = baloon::Vec(body->GetPosition());
    const tarvel2d::Vector2 next = tarvel2d::VectorUtil::StepTo(position, eatTarget_, eatSpeed_);
    // Steps the body toward eatTarget_ with eatSpeed_ as the step, and sets the transform only
    // when the position changes.
    if (next != position)
        PhysicsWorld::Of(body).SetTransform(body, next, body->GetAngle(), true);
}

void BaloonLife::UpdateSwelling() {
    if (!exploding_ || restarting_)
        return;
    if (explosionTicks_ < BaloonBodyClip::SwellTicks) {
        const auto u = static_cast<float>(tarvel2d::Maths::NextDouble());
        // Up phases grow each axis by 0.02 to 0.04 and down phases shrink it by 0.016 to 0.02, so
        // the balloon pulses while it grows.
        const float d = pulseDirection_ > 0 ? 0.02f + 0.02f * u : -(0.016f + 0.004f * u);
        View().SetScaleVec({View().ScaleX() + d, View().ScaleY() + d});
        // The direction flips every third tick: pulseStep_ goes 1, 2, 3 and then resets.
        if (++pulseStep_ > 2) {
            pulseStep_ = 0;
            pulseDirection_ = -pulseDirection_;
        }
        ++explosionTicks_;
    } else if (explosionTicks_ == BaloonBodyClip::SwellTicks) {
        // The count moves past SwellTicks, so neither branch matches again and DoExplode runs only
        // once.
        explosionTicks_ = BaloonBodyClip::SwellTicks + 1;
        DoExplode();
    }
}

// Deaths.

void BaloonLife::Explode() {
    if (!balloon_.CanDie())
        return;
    std::shared_ptr<HeroBodyClip> hero = balloon_.Game().Registry().One<HeroBodyClip>();
    // The hero's position is read before Release and is used only for the log line.
    const bool carried = carrier_.Linked() && hero && hero->Body() != nullptr;
    const tarvel2d::Vector2 heroPosition =
        carried ? baloon::Vec(hero->Body()->GetPosition()) : tarvel2d::Vector2();
    drag_.Stop();
    carrier_.Release();
    StopRespawnActions();
    exploding_ = true;
    explosionTicks_ = 0;
    pulseStep_ = 0;
    pulseDirection_ = 1;
    std::shared_ptr<BodyClip> self = balloon_.shared_from_this();
    Report(carried ? "balloon explode hero at " + baloon::PointText(heroPosition) : "balloon explode");
    balloon_.ReleaseEvent().SendEvent();
    balloon_.Tail()->Visible = false;
    Cancel(disableExplosionBody_);
    // The body is disabled through the schedule rather than in this call; that step checks again
    // that the balloon is still exploding and not restarting.
    disableExplosionBody_ = ScheduleSelf(&BaloonLife::DisableExplosionBody, 0.0f);
    // Running tweens are dropped so they do not overwrite the swelling scale.
    View().GetTweener().Clean();
    balloon_.Eye()->SetRandomAnimationsEnabled(false);
    tarvel2d::SoundManager::PlayRandomSound(Sounds::DeathBySpikes(), 0.7f);
}

void BaloonLife::DisableExplosionBody() {
    disableExplosionBody_ = nullptr;
    if (!exploding_ || restarting_)
        return;
    if (b2Body* body = balloon_.Body())
        PhysicsWorld::Of(body).SetEnabled(body, false);
}

void BaloonLife::DoExplode() {
    auto burst = ParticleSystem::Make<Explosion>("common/McWhiteSmoke");
    burst->SetPosition(View().Position());
    burst->Settings.PositionX = {0.0f, 5.0f};
    burst->Settings.PositionY = {0.0f, 5.0f};
    burst->CreateOnStartPosition(14);
    if (const std::shared_ptr<tarvel2d::Node>& content = balloon_.Game().ContentNode())
        content->AddChild(burst, 10);
    View().SetVisible(false);
    Report("balloon burst after " + std::to_string(BaloonBodyClip::SwellTicks) + " swells");
    // The level fails one second after the burst.
    RequestRestart(1.0f);
}

void BaloonLife::Eat(tarvel2d::Vector2 point, float speed, float pause, float scale, float time) {
    drag_.Stop();
    carrier_.Release();
    std::shared_ptr<BodyClip> self = balloon_.shared_from_this();
    balloon_.ReleaseEvent().SendEvent();
    StopRespawnActions();
    eatTarget_ = point;
    eatSpeed_ = speed;
    eaten_ = true;
    if (b2Body* body = balloon_.Body()) {
        PhysicsWorld& world = PhysicsWorld::Of(body);
        // The body is made static and disabled at once; the sensor change goes through Change and
        // resolves the body by reference, doing nothing if it is gone by then.
        world.SetType(body, b2_staticBody);
        world.SetEnabled(body, false);
        const BodyRef ref = world.RefOf(body);
        world.Change([&world, ref] {
            if (b2Body* live = world.Resolve(ref))
                PhysicsUtil::SetSensor(live, true);
        });
    }
    tarvel2d::TweeningExtensions::ScaleTo(View(), time, scale);
    Report("balloon eaten");
    // The balloon shrinks to scale over time, and the level fails after pause.
    RequestRestart(pause);
}

void BaloonLife::MarkLevelCompleted() {
    // Set before the release, so a later death's RequestRestart is ignored.
    levelCompleted_ = true;
    drag_.Stop();
    carrier_.Release();
    std::shared_ptr<BodyClip> self = balloon_.shared_from_this();
    balloon_.ReleaseEvent().SendEvent();
}

// Restart and respawn.

void BaloonLife::Restart() {
    if (restarting_)
        return;
    // A second Restart during the fade is ignored until Respawn clears restarting_.
    restarting_ = true;
    Cancel(disableExplosionBody_);
    StopRespawnActions();
    drag_.Stop();
    carrier_.Release();
    std::shared_ptr<BodyClip> self = balloon_.shared_from_this();
    balloon_.ReleaseEvent().SendEvent();
    tarvel2d::TweeningExtensions::FadeTo(View(), kRespawnStep, 0.0f);
    respawnStep_ = ScheduleSelf(&BaloonLife::Respawn, kRespawnStep);
}

void BaloonLife::StopRespawnActions() {
    Cancel(respawnStep_);
    Cancel(beginRespawnStep_);
    Cancel(showBodyStep_);
    Cancel(finishRespawnStep_);
    Cancel(hidePortalStep_);
}

void BaloonLife::Respawn() {
    respawnStep_ = nullptr;
    const std::shared_ptr<tarvel2d::Node>& clip = balloon_.Clip();
    if (const std::shared_ptr<tarvel2d::Node>& content = balloon_.Game().ContentNode();
        content && clip->Parent() == content.get())
        content->ChangeChildLayer(clip, 9);
    restarting_ = false;
    StopRespawnActions();
    Cancel(disableExplosionBody_);
    View().GetTweener().Clean();
    drag_.Stop();
    carrier_.Release();
    // Every death and completion flag is cleared, so CanDie can hold again once ShowBody enables
    // the body.
    eaten_ = exploding_ = restartRequested_ = levelCompleted_ = false;
    carrier_.SetSnotEnabled(true);
    drag_.ResetCooldown();
    HeroEye& eye = *balloon_.Eye();
    eye.SetRandomAnimationsEnabled(true);
    eye.SetFollowsVelocity(true);
    View().SetVisible(true);
    View().SetOpacityFloat(1.0f);
    // The view starts at scale zero; ShowBody grows it to BaseScale.
    View().SetScale(0.0f);
    BaloonTail& tail = *balloon_.Tail();
    tail.Visible = true;

    b2Body* body = balloon_.Body();
    PhysicsWorld& world = PhysicsWorld::Of(body);
    world.SetTransform(body, balloon_.StartPosition(), 0.0f, true);
    // The body stays static until FinishRespawn, so it hangs at the start while it grows.
    world.SetType(body, b2_staticBody);
    const BodyRef ref = world.RefOf(body);
    world.Change([&world, ref] {
        b2Body* live = world.Resolve(ref);
        if (live == nullptr)
            return;
        live->SetLinearVelocity({0.0f, 0.0f});
        live->SetAngularVelocity(0.0f);
        // Undoes the sensor state that Eat set on the body.
        PhysicsUtil::SetSensor(live, false);
        // The sensor circle is the only fixture without density.
        for (b2Fixture* fixture = live->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            if (fixture->GetDensity() == 0.0f)
                fixture->SetSensor(true);
        }
    });
    tail.SetPositions(balloon_.StartPosition());
    Portal& portal = *balloon_.SpawnPortal();
    // The portal is reset to nothing here and grown in BeginRespawn.
    portal.SetTargetScale(0.0f);
    portal.SetCurrentScale(0.0f);
    // The view jumps to the moved body.
    balloon_.UpdatePosition();
    beginRespawnStep_ = ScheduleSelf(&BaloonLife::BeginRespawn, kRespawnStep);
    Report("balloon respawned");
}

void BaloonLife::BeginRespawn() {
    beginRespawnStep_ = nullptr;
    balloon_.SpawnPortal()->SetTargetScale(1.0f);
    showBodyStep_ = ScheduleSelf(&BaloonLife::ShowBody, kRespawnStep);
}

void BaloonLife::ShowBody() {
    showBodyStep_ = nullptr;
    if (b2Body* body = balloon_.Body())
        PhysicsWorld::Of(body).SetEnabled(body, true);
    // The body takes part in physics only from here, while the view grows for kGrowTime.
    tarvel2d::TweeningExtensions::ScaleTo(View(), kGrowTime, balloon_.BaseScale());
    finishRespawnStep_ = ScheduleSelf(&BaloonLife::FinishRespawn, kGrowTime);
}

void BaloonLife::FinishRespawn() {
    finishRespawnStep_ = nullptr;
    if (b2Body* body = balloon_.Body())
        PhysicsWorld::Of(body).SetType(body, b2_dynamicBody);
    carrier_.RefreshDamping();
    hidePortalStep_ = ScheduleSelf(&BaloonLife::HidePortal, kRespawnStep);
}

void BaloonLife::HidePortal() {
    hidePortalStep_ = nullptr;
    // The portal shrinks away 0.2 s after the balloon is free.
    balloon_.SpawnPortal()->SetTargetScale(0.0f);
}

} // namespace lumbrix
