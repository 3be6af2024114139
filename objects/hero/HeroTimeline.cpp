/*
 * Runs the hero's life as a chain of steps scheduled on the hero. Start readies the body and
 * schedules FirstRespawn; Respawn places the hero and leads to ShowClip after 0.7 s, StartPlay
 * after 0.2 s, and RemovePortal. Falls, Explode, Eat and completion all pass through
 * FinishLevelSpeedEyeAnimation, which freezes the body as a sensor, moves it toward a target via
 * StepTo calls, closes the eye, sends the hero's events and schedules OnFinish, leading to the
 * level's Finish or a scheduled CallFail. Restart sets restarting_, which the pending steps check
 * so that they stand down, then hides the body and respawns. The flags dying_, restarting_,
 * levelCompleted_, leaving_ and skipFail_ decide which of these steps act.
 */
#include "objects/hero/HeroTimeline.h"

#include "config/Sounds.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/scene/Node.h"
#include "engine/sound/SoundManager.h"
#include "engine/tween/TweenObject.h"
#include "engine/tween/Tweener.h"
#include "objects/hero/HeroBodyClip.h"
#include "objects/hero/HeroExplosion.h"
#include "objects/hero/HeroMood.h"
#include "objects/hero/HeroMotion.h"
#include "objects/hero/HeroTails.h"
#include "objects/particles/Portal.h"
#include "progress/UserData.h"
#include "world/LevelScene.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "world/capabilities/IHeroCarrier.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "world/physics/Vectors.h"
#include "world/scene/LevelFlow.h"
#include "world/scene/LevelHud.h"
#include "world/scene/LevelRegistry.h"

#include <box2d/box2d.h>

namespace lumbrix {

namespace {


void HeroAddStatistic(const char* key) {
    UserData::Instance().AddStatistic(key);
}

} // namespace

void HeroTimeline::ScheduleSelf(void (HeroTimeline::*member)(), float delay) {
    // The hero's own schedule: it holds the hero (and so this part) weakly and keeps it for the call.
    hero_.Schedule([this, member] { (this->*member)(); }, delay);
}

void HeroTimeline::Init() {
    // The spawn spot comes from the body at Init; every Respawn returns there.
    spawnPosition_ = ToVector2(hero_.Body()->GetPosition());
}

void HeroTimeline::Start() {
    LevelScene& game = hero_.Game();
    // On the first level, with its intro still pending, Start does nothing.
    if (game.LevelIndex() == 0 && game.Flow().IntroPending())
        return;
    tarvel2d::Node& container = *hero_.Container();
    hero_.Motion().MakeBodyReady();
    // A derived hero waits 3 s before its first life, the others 0.5 s.
    ScheduleSelf(&HeroTimeline::FirstRespawn, hero_.IsDerivedHero() ? 3.0f : 0.5f);
    // The exit is looked for when the time comes, so the order of the level's items does not matter.
    hero_.Schedule([&hero = hero_] { hero.Game().Flow().ShowExitPortal(); }, 1.6f);
    // The portal is placed before the container at scale 0 and grows at 0.1 once Respawn sets its
    // target to 1.
    spawnPortal_ = ParticleSystem::Make<Portal>(&game, container.Position(), "common/McFinishPart");
    hero_.Builder()->AddChildBefore(spawnPortal_, container);
    spawnPortal_->SetTargetScale(0.0f);
    spawnPortal_->SetCurrentScale(0.0f);
    spawnPortal_->SetScaleSpeed(0.1f);
}

void HeroTimeline::FirstRespawn() {
    // A restart during the wait respawns through HideBody, so this first respawn is skipped.
    if (!restarting_)
        Respawn();
}

void HeroTimeline::Respawn() {
    b2Body* body = hero_.Body();
    const std::shared_ptr<tarvel2d::Node>& view = hero_.View();
    const std::shared_ptr<tarvel2d::Node>& container = hero_.Container();
    view->SetOpacityFloat(1.0f);
    view->SetColor(tarvel2d::Color::White());
    // The previous trail is let go at the old position before the body moves; StartBlackTail below
    // begins the new one.
    if (body != nullptr)
        hero_.Tails().ReleaseNewestBlackTail(ToVector2(body->GetPosition()));
    if (const std::shared_ptr<tarvel2d::Node> content = hero_.Game().ContentNode();
        content && container->Parent() == content.get())
        content->ChangeChildLayer(container, 10);
    hero_.Mood().Respawn();
    hero_.Tails().Respawn();
    // Undoes, deferred by ref, the sensor state set when the last life ended.
    if (body != nullptr) {
        PhysicsWorld& world = PhysicsWorld::Of(body);
        const BodyRef ref = world.RefOf(body);
        world.Change([&world, ref] {
            if (b2Body* live = world.Resolve(ref))
                PhysicsUtil::SetSensor(live, false);
        });
    }
    movingToTarget_ = false;
    // A restart may cut a death short before its fail was scheduled; the new life starts clean.
    dying_ = false;
    clipFrozen_ = false;
    tailFrozen_ = false;
    // Static and hidden again until StartPlay.
    hero_.Motion().MakeBodyReady();
    restarting_ = false;
    container->SetOpacityFloat(1.0f);
    // The body goes to the spawn spot in physics units and the container to the same spot in
    // pixels.
    hero_.Motion().MoveBody(spawnPosition_);
    container->SetPosition(spawnPosition_ * HeroBodyClip::PixelsPerUnit);
    if (spawnPortal_)
        spawnPortal_->SetTargetScale(1.0f);
    // ShowClip comes after 0.7 s, while the portal grows.
    ScheduleSelf(&HeroTimeline::ShowClip, 0.7f);
    tarvel2d::SoundManager::PlaySound("begin5", 0.5f);
    hero_.Tails().StartBlackTail();
    hero_.Game().LogEvent("hero respawn");
}

void HeroTimeline::ShowClip() {
    tarvel2d::Node& container = *hero_.Container();
    container.GetTweener().Clean();
    container.SetOpacityFloat(1.0f);
    container.SetVisible(true);
    // The hero grows from 0 to full size over 0.2 s, and StartPlay is timed to that end.
    container.SetScale(0.0f);
    tarvel2d::TweeningExtensions::ScaleTo(container, 0.2f, 1.0f);
    ScheduleSelf(&HeroTimeline::StartPlay, 0.2f);
}

void HeroTimeline::StartPlay() {
    if (b2Body* body = hero_.Body()) {
        // Lifted while still static, since moving ground may have passed into it; only then does
        // it become dynamic.
        hero_.Motion().LiftOffRaisedGround();
        PhysicsWorld::Of(body).SetType(body, b2_dynamicBody);
    }
    ScheduleSelf(&HeroTimeline::RemovePortal, 0.2f);
    hero_.Game().LogEvent("hero playing");
}

void HeroTimeline::RemovePortal() {
    if (spawnPortal_)
        spawnPortal_->SetTargetScale(0.0f);
}

void HeroTimeline::HideBody() {
    tarvel2d::TweeningExtensions::FadeTo(*hero_.Container(), 0.2f, 0.0f);
    // Respawn follows once the 0.2 s fade is done.
    ScheduleSelf(&HeroTimeline::Respawn, 0.2f);
}

void HeroTimeline::StepToTarget() {
    if (!movingToTarget_)
        return;
    b2Body* body = hero_.Body();
    const tarvel2d::Vector2 position = ToVector2(body->GetPosition());
    const tarvel2d::Vector2 d = target_ - position;
    // Each call moves finishStep_ units toward the target: with a step of 1 and 3 units to go, it
    // lands on the third call. A target at the current position lands on the first call.
    const tarvel2d::Vector2 next =
        d.Length() <= finishStep_ ? target_ : position + d * (finishStep_ / d.Length());
    // MoveBody is called only when the position changes.
    if (next != position)
        hero_.Motion().MoveBody(next);
    hero_.Container()->SetPosition(next * HeroBodyClip::PixelsPerUnit);
    if (next == target_) {
        movingToTarget_ = false;
        // Only a derived hero reports reaching the target.
        if (hero_.IsDerivedHero())
            hero_.FinishReached();
    }
}

void HeroTimeline::CheckOutOffLevel() {
    b2Body* body = hero_.Body();
    // A level being left runs no death: the fall would otherwise count again every frame.
    if (body->GetPosition().y >= -3.0f || leaving_)
        return;
    // A fall has no delay before the fail.
    tarvel2d::SoundManager::PlayRandomSound(Sounds::DeathByFall(), 1.0f);
    failDelay_ = 0.0f;
    std::optional<std::string> eyeClip = "McEyeClose";
    // A derived hero that already completed the level keeps its eye open and turns restart off.
    if (hero_.IsDerivedHero() && levelCompleted_) {
        eyeClip.reset();
        DisableLevelRestart();
    }
    hero_.Game().LogEvent("hero fell");
    FinishLevelSpeedEyeAnimation(ToVector2(body->GetPosition()), 0.0f, eyeClip);
    HeroAddStatistic(UserData::StatOutOfScreen);
}

// Deaths and completion.

void HeroTimeline::ReleaseFromBalloon() {
    // The balloon lets go of the hero it carries; a level without one has nothing to release.
    const std::shared_ptr<BodyClip> balloon = hero_.Game().Registry().Balloon();
    if (auto* carrier = dynamic_cast<IHeroCarrier*>(balloon.get()))
        carrier->ReleaseHero();
}

void HeroTimeline::DisableLevelRestart() {
    hero_.Game().Flow().DisableRestart();
}

void HeroTimeline::Explode() {
    b2Body* body = hero_.Body();
    // A second spike fixture touched in the same step finds the hero dying: the body turns into a
    // sensor only when the step ends.
    if (body == nullptr || dying_)
        return;
    // The balloon lets go before anything else.
    ReleaseFromBalloon();
    dying_ = true;
    HeroAddStatistic(UserData::StatAccupuncture);
    tarvel2d::SoundManager::PlayRandomSound(Sounds::DeathBySpikes(), 0.7f);
    // One second passes before the fail; the target is the hero's own position, so it stops there
    // at once.
    failDelay_ = 1.0f;
    hero_.Game().LogEvent("hero exploded");
    FinishLevelSpeedEyeAnimation(ToVector2(body->GetPosition()), 1.0f, std::nullopt);
    hero_.Container()->SetPosition(ToVector2(body->GetPosition()) * HeroBodyClip::PixelsPerUnit);
    clipFrozen_ = true;
    // The explosion is given the hero as a shared pointer.
    explosion_ = HeroExplosion::Explode(std::static_pointer_cast<HeroBodyClip>(hero_.shared_from_this()),
                                        hero_.Game());
}

void HeroTimeline::DoExplode() {
    // A restart made before this call cancels the burst's fade.
    if (restarting_)
        return;
    tarvel2d::TweeningExtensions::FadeTo(*hero_.View(), 0.15f, 0.0f);
    tarvel2d::TweeningExtensions::FadeTo(*hero_.Hotspot(), 0.15f, 0.0f);
    // The hero is hidden once both 0.15 s fades are done.
    hero_.Schedule([&hero = hero_] { hero.Hide(); }, 0.15f);
    hero_.Tails().HideRibbon();
}

void HeroTimeline::Eat(tarvel2d::Vector2 target, float speed, float pause, float scale, float time) {
    // One death at a time, whichever hazard came first.
    if (dying_)
        return;
    ReleaseFromBalloon();
    dying_ = true;
    // The pause becomes the delay before the fail; target and speed carry the hero to whatever
    // eats it.
    failDelay_ = pause;
    std::optional<std::string> eyeClip = "McEyeClose";
    if (hero_.IsDerivedHero() && levelCompleted_) {
        eyeClip.reset();
        DisableLevelRestart();
    }
    FinishLevelSpeedEyeAnimation(target, speed, eyeClip);
    hero_.SetScaleTime(scale, time);
}

void HeroTimeline::CompleteLevelSpeed(tarvel2d::Vector2 target, float speed) {
    LevelScene& game = hero_.Game();
    // levelCompleted_ is set first, so FinishLevelSpeedEyeAnimation marks the flow finished and
    // DoFinish goes to Finish.
    levelCompleted_ = true;
    DisableLevelRestart();
    game.Hud().HideButton(game.Hud().PauseButton());
    game.Hud().HideButton(game.Hud().RestartButton());
    const std::shared_ptr<BodyClip> balloon = game.Registry().Balloon();
    if (auto* carrier = dynamic_cast<IHeroCarrier*>(balloon.get()))
        carrier->MarkLevelCompleted();
    std::optional<std::string> eyeClip = "McEyeClose";
    // A derived hero keeps its eye open on completion.
    if (hero_.IsDerivedHero()) {
        eyeClip.reset();
        DisableLevelRestart();
    }
    game.LogEvent("hero completed");
    FinishLevelSpeedEyeAnimation(target, speed, eyeClip);
}

void HeroTimeline::FinishLevelSpeedEyeAnimation(tarvel2d::Vector2 target, float step,
                                                const std::optional<std::string>& eyeClip) {
    // While leaving, nothing here runs, including the move and the events.
    if (leaving_)
        return;
    movingToTarget_ = true;
    finishStep_ = step;
    target_ = target;
    if (b2Body* body = hero_.Body()) {
        PhysicsWorld& world = PhysicsWorld::Of(body);
        // Static at once; the velocities are zeroed and the sensor is set in a deferred change
        // found by ref.
        world.SetType(body, b2_staticBody);
        const BodyRef ref = world.RefOf(body);
        world.Change([&world, ref] {
            if (b2Body* live = world.Resolve(ref)) {
                live->SetLinearVelocity({0.0f, 0.0f});
                live->SetAngularVelocity(0.0f);
                PhysicsUtil::SetSensor(live, true);
            }
        });
    }
    if (eyeClip)
        hero_.Mood().CloseEye(*eyeClip);
    // No OnFinish is scheduled during a restart; the flow is marked finished only on completion.
    if (!restarting_) {
        if (levelCompleted_)
            hero_.Game().Flow().MarkFinished();
        ScheduleSelf(&HeroTimeline::OnFinish, 0.5f);
    }
    // Listeners may drop the hero: it stays for the call.
    std::shared_ptr<BodyClip> self = hero_.shared_from_this();
    hero_.FinishEvent().SendEvent();
    hero_.TeleportEvent().SendEvent();
    if (!hero_.IsDerivedHero())
        hero_.Tails().FadeTails();
}

void HeroTimeline::OnFinish() {
    if (restarting_)
        return;
    // tailFrozen_ is set even when DoFinish is skipped below.
    tailFrozen_ = true;
    if (!leaving_ && !(hero_.IsDerivedHero() && levelCompleted_))
        DoFinish();
}

void HeroTimeline::DoFinish() {
    // Finish gets the target in pixels.
    if (levelCompleted_)
        hero_.Game().Flow().Finish(target_ * HeroBodyClip::PixelsPerUnit);
    else
        ScheduleSelf(&HeroTimeline::CallFail, failDelay_);
}

void HeroTimeline::CallFail() {
    // dying_ is cleared whether or not Fail is called, and skipFail_ acts only once.
    dying_ = false;
    if (!skipFail_)
        hero_.Game().Flow().Fail(0.0f);
    skipFail_ = false;
}

void HeroTimeline::Restart() {
    ReleaseFromBalloon();
    restarting_ = true;
    std::shared_ptr<BodyClip> self = hero_.shared_from_this();
    hero_.FinishEvent().SendEvent();
    // Taken while dying_ still says whether a death is under way, so that death's pending CallFail
    // ends without calling Fail.
    skipFail_ = dying_;
    hero_.TeleportEvent().SendEvent();
    if (!hero_.IsDerivedHero())
        hero_.Tails().FadeTails();
    hero_.Tails().FadeOutRibbon();
    // HideBody runs after 0.1 s, and the respawn follows 0.2 s after that.
    ScheduleSelf(&HeroTimeline::HideBody, 0.1f);
}

} // namespace lumbrix
