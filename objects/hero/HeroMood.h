#pragma once

#include "engine/util/Callback.h"
#include "engine/util/Vector2.h"

#include <memory>
#include <string>

namespace tarvel2d {
class Node;
} // namespace tarvel2d

namespace lumbrix {

struct EyeAnimation;
class HeroBodyClip;
class HeroEye;

// What the hero shows of how it feels, through its eye: it looks where it goes, winces at hits
// (with the landing sound), breathes and falls asleep when left still, wakes when moved, closes its
// eye on a death or completion, and glows at a bonus.
class HeroMood {
public:
    // The hero owns this part and outlives it.
    explicit HeroMood(HeroBodyClip& hero);
    // The eye's subscriptions go with the part.
    ~HeroMood();
    HeroMood(const HeroMood&) = delete;
    HeroMood& operator=(const HeroMood&) = delete;

    // Makes the eye in the container.
    void CreateEye(tarvel2d::Node& container);
    // A new life: the eye open and looking about, awake.
    void Respawn();

    // A hard change of velocity: a wince, and the landing sound when it was a landing.
    void TryConfuse();
    // The eye follows the velocity (physics units per second) and steps.
    void UpdateEye(tarvel2d::Vector2 velocity, float dt);
    // Breathes while still (asleep, with its sounds), the container squashed on its ground.
    void TryBreathe(float dt);
    void TrySleep();
    void TryWakeUp();
    // Plays the closing clip; its end hides the eye.
    void CloseEye(const std::string& clip);

    void ApplyBonus();
    void SetEyeTargetAngle(float angle);

    const std::shared_ptr<HeroEye>& Eye() const { return eye_; }
    float EyeScale() const { return eyeScale_; }
    float BreathPhase() const { return breathPhase_; }
    float SleepCountdown() const { return sleepCountdown_; }
    bool SleepAnimationRunning() const { return sleepAnimationRunning_; }
    bool Sleeping() const { return sleeping_; }
    void SetSleeping(bool sleeping) { sleeping_ = sleeping; }
    tarvel2d::Vector2 BreathScale() const { return breathScale_; }

private:
    void PlayEye(const EyeAnimation& animation, bool force);
    void OnHitEnd();
    void OnEyeClose();
    void OnEyeCloseFinish();

    HeroBodyClip& hero_;
    std::shared_ptr<HeroEye> eye_;
    // Eye animation-end subscriptions, removed by identity.
    tarvel2d::Action hitEndHandler_;
    tarvel2d::Action eyeCloseHandler_;
    tarvel2d::Action eyeCloseFinishHandler_;
    float eyeScale_ = 1.0f;
    float breathPhase_ = 0.0f;
    float lastLandingSoundTime_ = 0.0f;
    float breathCheckTime_ = 0.0f;
    float sleepCountdown_ = 7.0f;
    bool sleepAnimationRunning_ = false;
    bool breathSoundPending_ = false;
    bool sleeping_ = false;
    tarvel2d::Vector2 breathScale_{1.0f, 1.0f};
};

} // namespace lumbrix
