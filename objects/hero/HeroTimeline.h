#pragma once

#include "engine/util/Vector2.h"

#include <memory>
#include <optional>
#include <string>

namespace lumbrix {

class BodyClip;
class HeroBodyClip;
class HeroExplosion;
class Portal;

// The hero's life on the level's clock: it waits hidden, appears through its spawn portal and comes
// into play; every death (a fall, spikes, a flower's bite) and the completion run through one
// move-to-target sequence that ends in the running level's Fail or Finish; a restart fades it out
// and respawns it. Its steps run through the hero's own schedule, so a gone hero runs nothing.
class HeroTimeline {
public:
    // The hero owns this part and outlives it.
    explicit HeroTimeline(HeroBodyClip& hero) : hero_(hero) {}

    // The spawn point is where the body starts.
    void Init();
    // Unless the level's intro is pending: the first respawn, the exit's portal and the spawn portal.
    void Start();

    // Back at the spawn point through the portal: visible 0.7 s later, playing at 0.9 s.
    void Respawn();
    // The body steps toward the target while moving to it.
    void StepToTarget();
    // Below the level: the fall's death.
    void CheckOutOffLevel();
    void Explode();
    // The end of the spike shake: fades and hides the hero (unless restarting).
    void DoExplode();
    void Eat(tarvel2d::Vector2 target, float speed, float pause, float scale, float time);
    void CompleteLevelSpeed(tarvel2d::Vector2 target, float speed);
    void Restart();

    const std::shared_ptr<Portal>& SpawnPortal() const { return spawnPortal_; }
    const std::shared_ptr<HeroExplosion>& CurrentExplosion() const { return explosion_; }
    float FailDelay() const { return failDelay_; }
    float FinishStep() const { return finishStep_; }
    bool ClipFrozen() const { return clipFrozen_; }
    bool Dying() const { return dying_; }
    bool MovingToTarget() const { return movingToTarget_; }
    bool TailFrozen() const { return tailFrozen_; }
    void SetTailFrozen(bool frozen) { tailFrozen_ = frozen; }
    bool LevelCompleted() const { return levelCompleted_; }
    bool SkipFail() const { return skipFail_; }
    bool Restarting() const { return restarting_; }
    bool Leaving() const { return leaving_; }
    void SetLeaving(bool leaving) { leaving_ = leaving; }
    tarvel2d::Vector2 Target() const { return target_; }
    tarvel2d::Vector2 SpawnPosition() const { return spawnPosition_; }

private:
    // Runs a member after delay seconds of level time through the hero's schedule.
    void ScheduleSelf(void (HeroTimeline::*member)(), float delay);
    void FirstRespawn();
    void ShowClip();
    void StartPlay();
    void RemovePortal();
    void HideBody();
    void FinishLevelSpeedEyeAnimation(tarvel2d::Vector2 target, float step,
                                      const std::optional<std::string>& eyeClip);
    void OnFinish();
    void DoFinish();
    void CallFail();
    void DisableLevelRestart();
    void ReleaseFromBalloon();

    HeroBodyClip& hero_;
    std::shared_ptr<Portal> spawnPortal_;
    std::shared_ptr<HeroExplosion> explosion_;
    float failDelay_ = 0.0f;
    float finishStep_ = 0.0f;
    bool clipFrozen_ = false;
    bool dying_ = false;
    bool movingToTarget_ = false;
    bool tailFrozen_ = false;
    bool levelCompleted_ = false;
    bool skipFail_ = false;
    bool restarting_ = false;
    bool leaving_ = false;
    tarvel2d::Vector2 target_;
    tarvel2d::Vector2 spawnPosition_;
};

} // namespace lumbrix
