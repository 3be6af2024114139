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
struct EyeAnimation;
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
    const std::shared_ptr<HeroEye>& Eye() const { return eye_; }
    const std::shared_ptr<tarvel2d::Node>& Hotspot() const { return hotspot_; }
    const std::shared_ptr<Portal>& SpawnPortal() const { return spawnPortal_; }
    const std::shared_ptr<tarvel2d::Node>& Shadow() const { return shadow_; }
    // The ribbon (light styles) or none.
    const std::shared_ptr<HeroTail>& Tail() const { return tail_; }
    // The trails, newest first (dark styles), or none.
    const std::optional<std::vector<std::shared_ptr<BlackTail>>>& BlackTails() const { return blackTails_; }
    // The running spike death, or none.
    const std::shared_ptr<HeroExplosion>& CurrentExplosion() const { return explosion_; }

    // State.
    float EyeScale() const { return eyeScale_; }
    float BreathPhase() const { return breathPhase_; }
    float FailDelay() const { return failDelay_; }
    float FinishStep() const { return finishStep_; }
    float LastGroundTime() const { return lastGroundTime_; }
    float PlasticineContactTime() const { return plasticineContactTime_; }
    float SleepCountdown() const { return sleepCountdown_; }
    // Physics units per second, after the cap.
    float Speed() const { return speed_; }
    bool ClipFrozen() const { return clipFrozen_; }
    bool Dying() const { return dying_; }
    bool SleepAnimationRunning() const { return sleepAnimationRunning_; }
    bool MovingToTarget() const { return movingToTarget_; }
    bool TailFrozen() const { return tailFrozen_; }
    bool LevelCompleted() const { return levelCompleted_; }
    bool OnGround() const { return onGround_; }
    bool TouchingPlasticine() const { return touchingPlasticine_; }
    bool SkipFail() const { return skipFail_; }
    bool Restarting() const { return restarting_; }
    bool Sleeping() const { return sleeping_; }
    // A derived hero's script holds the hero asleep or moves its frozen tail again.
    void SetSleeping(bool sleeping) { sleeping_ = sleeping; }
    void SetTailFrozen(bool frozen) { tailFrozen_ = frozen; }
    // Set by the level's hard restart, back and skip: no Fail or Finish through the hero from then on.
    bool Leaving() const { return leaving_; }
    void SetLeaving(bool leaving) { leaving_ = leaving; }
    // Cleared while a spring holds the hero.
    bool Free() const { return free_; }
    void SetFree(bool free) { free_ = free; }
    bool MightyBirdAwarded() const { return mightyBirdAwarded_; }
    bool SpeedyAwarded() const { return speedyAwarded_; }
    tarvel2d::Vector2 Target() const { return target_; }
    tarvel2d::Vector2 SpawnPosition() const { return spawnPosition_; }
    tarvel2d::Vector2 LastVelocity() const { return lastVelocity_; }
    tarvel2d::Vector2 BreathScale() const { return breathScale_; }
    // Physics units.
    tarvel2d::Vector2 LevelSize() const { return levelSize_; }

    // Speed caps, physics units per second.
    static constexpr float RopeSpeedLimit = 33.333332f;
    static constexpr float FreeSpeedLimit = 66.666664f;
    // Margin kept from the level's sides and top, physics units.
    static constexpr float BorderMargin = 0.8333333f;

protected:
    // A class deriving from this one.
    bool IsDerivedHero() const;

private:
    void MakeBodyReady();
    void FirstRespawn();
    void ShowClip();
    void StartPlay();
    void LiftOffRaisedGround();
    bool InRaisedGround(tarvel2d::Vector2 position) const;
    void RemovePortal();
    void HideBody();
    void StartBlackTail();
    void ReleaseNewestBlackTail(tarvel2d::Vector2 head);
    void FadeTails();
    void UpdateBlackTails(float dt);
    void StepToTarget();
    void TestContacts();
    void TryConfuse();
    void OnHitEnd();
    void UpdateShadowOpacityTime(bool found, float dt);
    void TryBreathe(float dt);
    void TrySleep();
    void OnEyeClose();
    void TryWakeUp();
    void CheckOutOfBorder();
    void CheckOutOffLevel();
    void FinishLevelSpeedEyeAnimation(tarvel2d::Vector2 target, float step,
                                      const std::optional<std::string>& eyeClip);
    void OnEyeCloseFinish();
    void OnFinish();
    void DoFinish();
    void CallFail();
    void DisableLevelRestart();
    void ReleaseFromBalloon();
    // Moves the body at once (contacts found at once), keeping its angle; deferred while stepping.
    void MoveBody(tarvel2d::Vector2 position);
    // A line for probes ("hero fell").
    void Report(const std::string& line) const;
    // Runs a member after delay seconds of level time; nothing runs once the hero is gone.
    void ScheduleSelf(void (HeroBodyClip::*member)(), float delay);
    void PlayEye(const EyeAnimation& animation, bool force);
    std::shared_ptr<tarvel2d::Node> Content() const;
    float LevelTime() const;
    void PlayRandom(const std::vector<std::string>& names, float volume) const;
    void Play(const std::string& name, float volume) const;

    tarvel2d::EventSender<> finishEvent_;
    std::optional<std::vector<std::shared_ptr<BlackTail>>> blackTails_;
    std::shared_ptr<tarvel2d::Node> view_;
    std::shared_ptr<HeroEye> eye_;
    std::shared_ptr<tarvel2d::Node> hotspot_;
    std::shared_ptr<Portal> spawnPortal_;
    std::shared_ptr<tarvel2d::Node> shadow_;
    std::shared_ptr<HeroTail> tail_;
    std::shared_ptr<HeroExplosion> explosion_;
    tarvel2d::EventSender<> teleportEvent_;
    std::shared_ptr<tarvel2d::Node> container_;
    // Eye animation-end subscriptions, removed by identity.
    tarvel2d::Action hitEndHandler_;
    tarvel2d::Action eyeCloseHandler_;
    tarvel2d::Action eyeCloseFinishHandler_;
    float eyeScale_ = 1.0f;
    // The shadow's opacity before the light, 0..255.
    float shadowAlpha_ = 0.0f;
    float breathPhase_ = 0.0f;
    float failDelay_ = 0.0f;
    float finishStep_ = 0.0f;
    float lastLandingSoundTime_ = 0.0f;
    float lastGroundTime_ = 0.0f;
    float plasticineContactTime_ = 0.0f;
    float breathCheckTime_ = 0.0f;
    float sleepCountdown_ = 7.0f;
    float speed_ = 0.0f;
    int32_t ropeCount_ = 0;
    bool clipFrozen_ = false;
    bool dying_ = false;
    bool sleepAnimationRunning_ = false;
    bool movingToTarget_ = false;
    bool tailFrozen_ = false;
    bool breathSoundPending_ = false;
    bool levelCompleted_ = false;
    bool mightyBirdAwarded_ = false;
    bool onGround_ = false;
    bool touchingPlasticine_ = false;
    bool skipFail_ = false;
    bool restarting_ = false;
    bool sleeping_ = false;
    bool speedyAwarded_ = false;
    bool leaving_ = false;
    bool free_ = true;
    bool snotEnabled_ = true;
    tarvel2d::Vector2 target_;
    tarvel2d::Vector2 spawnPosition_;
    tarvel2d::Vector2 lastVelocity_;
    tarvel2d::Vector2 breathScale_{1.0f, 1.0f};
    tarvel2d::Vector2 levelSize_;
};

} // namespace lumbrix
