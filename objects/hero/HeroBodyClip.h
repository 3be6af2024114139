#pragma once

#include "world/LumbrixBodyClip.h"
#include "engine/util/Callback.h"
#include "engine/util/EventSender.h"
#include "engine/util/Vector2.h"
#include "world/capabilities/IBonusAcceptable.h"
#include "world/capabilities/IEatable.h"
#include "world/capabilities/ILaunchable.h"
#include "world/capabilities/IRestartable.h"
#include "world/capabilities/ISnotLinked.h"
#include "world/capabilities/ISpikesDestroyable.h"
#include "world/capabilities/ITeleportable.h"
#include "world/capabilities/IVectorPositionProvider.h"
#include "objects/hero/HeroMood.h"
#include "objects/hero/HeroMotion.h"
#include "objects/hero/HeroShadow.h"
#include "objects/hero/HeroTails.h"
#include "objects/hero/HeroTimeline.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvel2d {
class Node;
class Sprite;
} // namespace tarvel2d

namespace lumbrix {

class BlackTail;
class HeroEye;
class HeroExplosion;
class HeroTail;
class Portal;

// The creature the player brings to the exit: a dynamic circle with a styled view, a shadow, a light
// hotspot, an eye, a tail and a spawn portal, all hanging in a plain container node that is the
// object's clip. It reacts to landings and hits, sleeps when left still, stays inside the level's
// sides, and every death or completion runs through one move-to-target sequence that ends in the
// running level's Fail or Finish.
//
// It owns its nodes and five parts with one job each, which it updates in a fixed order: its body
// in the world (HeroMotion), its eye and mood (HeroMood), its tails (HeroTails), the light and
// shadow on it (HeroShadow) and its life's sequence (HeroTimeline). The parts hold the hero by
// reference and reach each other through it; their waits run on the hero's own schedule.
//
// Two-phase: the factory makes it, shares it, then calls Init(), which does everything that needs
// the shared object or virtual calls. A class deriving from it is "a derived hero" (told apart by
// exact type).
class HeroBodyClip : public LumbrixBodyClip,
                     public IVectorPositionProvider,
                     public IBonusAcceptable,
                     public ISnotLinked,
                     public IEatable,
                     public ISpikesDestroyable,
                     public ILaunchable,
                     public ITeleportable,
                     public IRestartable {
public:
    // Writes "hasDust" = true into the settings. ArgumentException naming the item when there is no
    // body.
    HeroBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> clip,
                 std::shared_ptr<Hashtable> config);
    ~HeroBodyClip() override;

    // The view, the container, shadow, hotspot, eye, tails and portal; registration with the level;
    // the first respawn. Once, after the object is shared.
    virtual void Init();

    // Game object.
    void Update(float dt) override;
    tarvel2d::Vector2 PositionVec() const override;
    // The container follows the body while not frozen and the body is not static.
    void UpdatePosition() override;
    // Turns the view (not the container) to the body angle.
    void UpdateRotation() override;
    // The container node.
    const std::shared_ptr<tarvel2d::Node>& Clip() const override;

    // Empty; a derived hero's own step when it reaches its target.
    virtual void FinishReached() {}
    // The contact shadow under the hero.
    virtual void UpdateShadow(float dt);

    // IBonusAcceptable: the eye glows for 0.5 s; particles fly to the container (pixels).
    void ApplyBonus() override;
    tarvel2d::Vector2 BonusTarget() override;

    // ISnotLinked, kept by the ropes. The removal event is TeleportEvent.
    int32_t RopeCount() const override { return ropeCount_; }
    void SetRopeCount(int32_t count) override { ropeCount_ = count; }
    tarvel2d::EventSender<>& RemovalEvent() override { return teleportEvent_; }
    bool SnotEnabled() const override { return snotEnabled_; }

    // IEatable: the flower swallows the hero.
    void EatSpeedPauseScaleTime(tarvel2d::Vector2 target, float speed, float pause, float scale,
                                float time) override;
    // ISpikesDestroyable: shake, burst, fail 1.5 s later.
    void Explode() override;

    // ITeleportable.
    void SetSnotEnabled(bool enabled) override { snotEnabled_ = enabled; }
    void Teleport(BodyClip& portal) override;
    // Makes the container's scale uniform, then tweens it to scale over time (linear).
    void SetScaleTime(float scale, float time) override;
    // Unless restarting, a new black tail starts.
    void AfterTeleport() override;
    void ForceClipPosition() override;

    // IRestartable: fades out and respawns at the spawn point.
    void Restart() override;

    // Other operations.
    bool CanTeleport() const;
    void SetEyeTargetAngle(float angle);
    // Container at pixels; the body to pixels / 30 with its contacts found at once.
    void SetPosition(tarvel2d::Vector2 pixels);
    // An exit took the hero: target is the exit body position (physics units), speed the step per
    // update.
    void CompleteLevelSpeed(tarvel2d::Vector2 target, float speed);
    void Hide();
    // Back at the spawn point through the portal: visible 0.7 s later, playing at 0.9 s.
    void Respawn();
    // The end of the spike shake: fades and hides the hero (unless restarting).
    void DoExplode();

    // Events. FinishEvent: the hero stopped playing, or a restart began. TeleportEvent: teleport,
    // restart, stopped playing.
    tarvel2d::EventSender<>& FinishEvent() { return finishEvent_; }
    tarvel2d::EventSender<>& TeleportEvent() { return teleportEvent_; }

    // Parts.
    const std::shared_ptr<tarvel2d::Node>& View() const { return view_; }
    const std::shared_ptr<HeroEye>& Eye() const { return mood_.Eye(); }
    const std::shared_ptr<tarvel2d::Node>& Hotspot() const { return shadow_.Hotspot(); }
    const std::shared_ptr<Portal>& SpawnPortal() const { return timeline_.SpawnPortal(); }
    const std::shared_ptr<tarvel2d::Node>& Shadow() const { return shadow_.Shadow(); }
    // The ribbon (light styles) or none.
    const std::shared_ptr<HeroTail>& Tail() const { return tails_.Tail(); }
    // The trails, newest first (dark styles), or none.
    const std::optional<std::vector<std::shared_ptr<BlackTail>>>& BlackTails() const {
        return tails_.BlackTails();
    }
    // The running spike death, or none.
    const std::shared_ptr<HeroExplosion>& CurrentExplosion() const { return timeline_.CurrentExplosion(); }

    // State.
    float EyeScale() const { return mood_.EyeScale(); }
    float BreathPhase() const { return mood_.BreathPhase(); }
    float FailDelay() const { return timeline_.FailDelay(); }
    float FinishStep() const { return timeline_.FinishStep(); }
    float LastGroundTime() const { return motion_.LastGroundTime(); }
    float PlasticineContactTime() const { return motion_.PlasticineContactTime(); }
    float SleepCountdown() const { return mood_.SleepCountdown(); }
    // Physics units per second, after the cap.
    float Speed() const { return motion_.Speed(); }
    bool ClipFrozen() const { return timeline_.ClipFrozen(); }
    bool Dying() const { return timeline_.Dying(); }
    bool SleepAnimationRunning() const { return mood_.SleepAnimationRunning(); }
    bool MovingToTarget() const { return timeline_.MovingToTarget(); }
    bool TailFrozen() const { return timeline_.TailFrozen(); }
    bool LevelCompleted() const { return timeline_.LevelCompleted(); }
    bool OnGround() const { return motion_.OnGround(); }
    bool TouchingPlasticine() const { return motion_.TouchingPlasticine(); }
    bool SkipFail() const { return timeline_.SkipFail(); }
    bool Restarting() const { return timeline_.Restarting(); }
    bool Sleeping() const { return mood_.Sleeping(); }
    // A derived hero's script holds the hero asleep or moves its frozen tail again.
    void SetSleeping(bool sleeping) { mood_.SetSleeping(sleeping); }
    void SetTailFrozen(bool frozen) { timeline_.SetTailFrozen(frozen); }
    // Set by the level's hard restart, back and skip: no Fail or Finish through the hero from then on.
    bool Leaving() const { return timeline_.Leaving(); }
    void SetLeaving(bool leaving) { timeline_.SetLeaving(leaving); }
    // Cleared while a spring holds the hero.
    bool Free() const { return free_; }
    void SetFree(bool free) { free_ = free; }
    bool MightyBirdAwarded() const { return motion_.MightyBirdAwarded(); }
    bool SpeedyAwarded() const { return motion_.SpeedyAwarded(); }
    tarvel2d::Vector2 Target() const { return timeline_.Target(); }
    tarvel2d::Vector2 SpawnPosition() const { return timeline_.SpawnPosition(); }
    tarvel2d::Vector2 LastVelocity() const { return motion_.LastVelocity(); }
    tarvel2d::Vector2 BreathScale() const { return mood_.BreathScale(); }
    // Physics units.
    tarvel2d::Vector2 LevelSize() const { return motion_.LevelSize(); }

    // The parts, one job each: the body in the world, the eye and mood, the tails, the light and
    // shadow on the hero, and its life's sequence.
    HeroMotion& Motion() { return motion_; }
    HeroMood& Mood() { return mood_; }
    HeroTails& Tails() { return tails_; }
    HeroShadow& Shading() { return shadow_; }
    HeroTimeline& Timeline() { return timeline_; }
    // The container node; none before Init.
    const std::shared_ptr<tarvel2d::Node>& Container() const { return container_; }
    // A class deriving from this one.
    bool IsDerivedHero() const;

    // Speed caps, physics units per second.
    // Level pixels a physics unit, as the hero places its view over its body.
    static constexpr float PixelsPerUnit = 30.0f;
    static constexpr float RopeSpeedLimit = 33.333332f;
    static constexpr float FreeSpeedLimit = 66.666664f;
    // Margin kept from the level's sides and top, physics units.
    static constexpr float BorderMargin = 0.8333333f;

private:
    tarvel2d::EventSender<> finishEvent_;
    tarvel2d::EventSender<> teleportEvent_;
    std::shared_ptr<tarvel2d::Node> view_;
    std::shared_ptr<tarvel2d::Node> container_;
    HeroMotion motion_;
    HeroMood mood_;
    HeroTails tails_;
    HeroShadow shadow_;
    HeroTimeline timeline_;
    int32_t ropeCount_ = 0;
    bool free_ = true;
    bool snotEnabled_ = true;
};

} // namespace lumbrix
