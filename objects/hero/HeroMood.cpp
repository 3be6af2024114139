/*
 * Drives the hero's eye and idle behaviour from the physics state each update. A sudden velocity
 * change plays a landing sound and a hit look. A resting hero counts down 7 s, then closes its eye
 * into a sleep animation while the container breathes, and moving faster than 0.1 wakes it.
 * Animation ends reach three fixed handlers on the eye's AnimationEnded event. Each handler is
 * removed before it is added, so it is never registered twice. Apart from PlayEye and the
 * destructor, every method assumes CreateEye has run.
 */
#include "objects/hero/HeroMood.h"

#include "config/Sounds.h"
#include "engine/animation/IAnimatedNode.h"
#include "engine/scene/AnchorNode.h"
#include "engine/scene/Node.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/Maths.h"
#include "engine/util/VectorUtil.h"
#include "objects/eyes/HeroEye.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/LevelScene.h"
#include "world/physics/Vectors.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace lumbrix {

namespace {


} // namespace

HeroMood::HeroMood(HeroBodyClip& hero)
    : hero_(hero),
      // The eye's subscriptions, removed by identity.
      hitEndHandler_([this] { OnHitEnd(); }),
      eyeCloseHandler_([this] { OnEyeClose(); }),
      eyeCloseFinishHandler_([this] { OnEyeCloseFinish(); }) {}

HeroMood::~HeroMood() {
    // The lambdas capture this, so a handler left attached would call into a destroyed object.
    if (eye_) {
        eye_->AnimationEnded().RemoveListener(hitEndHandler_);
        eye_->AnimationEnded().RemoveListener(eyeCloseHandler_);
        eye_->AnimationEnded().RemoveListener(eyeCloseFinishHandler_);
    }
}

void HeroMood::CreateEye(tarvel2d::Node& container) {
    eye_ = EyeBase::Make<HeroEye>(&hero_.Game());
    // The eye's own scale, which TryBreathe divides by the container's scale.
    eyeScale_ = eye_->ScaleX();
    container.AddChild(eye_, 0);
}

void HeroMood::Respawn() {
    eye_->SetRandomAnimationsEnabled(true);
    eye_->SetVisible(true);
    eye_->SetDefaultView();
    sleeping_ = false;
}

void HeroMood::PlayEye(const EyeAnimation& animation, bool force) {
    if (eye_)
        eye_->PlayAnimation(animation, force);
}

void HeroMood::TryConfuse() {
    b2Body* body = hero_.Body();
    const tarvel2d::Vector2 velocity = ToVector2(body->GetLinearVelocity());
    const tarvel2d::Vector2 lastVelocity = hero_.LastVelocity();
    // For example, a velocity going from (0, -6) to (0, -1) gives d = 5, which passes the 4
    // threshold, and a volume of about 0.042.
    const float d = (velocity - lastVelocity).Length();
    if (d < 4.0f || hero_.MovingToTarget())
        return;
    const float now = hero_.Game().LevelTime();
    // Ground contact within the last 0.1 s of level time.
    const bool justLanded = now - hero_.LastGroundTime() < 0.1f;
    const float volume = std::min(d * 0.25f / 3.0f, 1.0f) / 10.0f;
    bool played = false;
    // At most one landing sound per 0.5 s. It needs a free, just-landed hero whose vertical speed
    // dropped and whose speed is now under 5.
    if (now - lastLandingSoundTime_ > 0.5f && hero_.Free() && justLanded &&
        std::fabs(velocity.Y) < std::fabs(lastVelocity.Y) && velocity.Length() < 5.0f) {
        tarvel2d::SoundManager::PlaySound("landing1", volume);
        lastLandingSoundTime_ = now;
        played = true;
    }
    // The signed x: a hit from the left reacts, one from the right only while slow.
    if (std::fabs(velocity.X - lastVelocity.X) >= 4.0f && velocity.X <= 1.0f) {
        // The same rule without the vertical check, skipped if the first branch already played.
        if (!played && now - lastLandingSoundTime_ > 0.5f && hero_.Free() && justLanded) {
            tarvel2d::SoundManager::PlaySound("landing1", volume);
            lastLandingSoundTime_ = now;
        }
        PlayEye({std::nullopt, "McEyeBallHit", true, true}, false);
        // Removing before adding keeps a single registration when hits come back to back.
        eye_->AnimationEnded().RemoveListener(hitEndHandler_);
        eye_->AnimationEnded().AddListener(hitEndHandler_);
    }
}

void HeroMood::OnHitEnd() {
    // The handler removes itself, so only the hit's end triggers the blink.
    eye_->AnimationEnded().RemoveListener(hitEndHandler_);
    PlayEye({"McEyeBlink", std::nullopt, false, false}, false);
}

void HeroMood::UpdateEye(tarvel2d::Vector2 velocity, float dt) {
    if (eye_->FollowsVelocity()) {
        eye_->SetLookAngle(tarvel2d::VectorUtil::Atan2(velocity));
        // A speed of 1.5 gives distance 0.5; a speed of 3 or more gives the full 1.
        eye_->SetLookDistance(std::clamp(velocity.Length() / 3.0f, 0.0f, 1.0f));
    }
    eye_->UpdateNode(dt);
}

void HeroMood::TryBreathe(float dt) {
    b2Body* body = hero_.Body();
    tarvel2d::Node& container = *hero_.Container();
    // Moving, heading to a target or being static resets the breath scale to 1 and the countdown
    // to 7 s.
    if (hero_.Speed() >= 0.1f || hero_.MovingToTarget() || body->GetType() == b2_staticBody) {
        eye_->SetRandomAnimationsEnabled(true);
        breathScale_ = {1.0f, 1.0f};
        sleepCountdown_ = 7.0f;
    } else {
        sleepCountdown_ -= dt;
        eye_->SetRandomAnimationsEnabled(false);
        if (sleeping_ && sleepAnimationRunning_) {
            // The phase advances a fixed 0.02 per update, whatever dt is, and stays in [0, 2π).
            breathPhase_ = tarvel2d::Maths::ModPositive(breathPhase_ + 0.02f, tarvel2d::Maths::TwoPi);
            const float c = std::cos(breathPhase_);
            breathScale_ = {1.0f + 0.04f * c, 1.0f + 0.02f * c};
            int wanted = 0;
            if (tarvel2d::IAnimatedNode* clip = eye_->AnimatedClip()) {
                const int frames = clip->TotalFrames();
                // For example, with 24 frames, c = 1 gives 24, clamped to 23, and c = 0 gives 12.
                // StepTo then moves at most one frame per update.
                wanted = static_cast<int>(std::floor(static_cast<float>(frames) * (c + 1.0f) * 0.5f));
                const auto goal = static_cast<float>(std::min(wanted, frames - 1));
                clip->GotoAndStop(tarvel2d::Maths::StepTo(clip->CurrentFrame(), goal, 1.0f));
            }
            breathCheckTime_ += dt;
            // While the cosine rises (phase above π), a random draw may play the in-breath at most
            // every 1.5 s. The sleeping sound follows once the phase wraps below π near the top,
            // and only if the in-breath played.
            if (wanted == 12 && breathPhase_ > tarvel2d::Maths::Pi && breathCheckTime_ >= 1.5f) {
                breathCheckTime_ = 0.0f;
                breathSoundPending_ = tarvel2d::Maths::NextDouble() > 0.6;
                if (breathSoundPending_)
                    tarvel2d::SoundManager::PlaySound("breathIn4", 0.27f);
            } else if (wanted == 23 && breathPhase_ < tarvel2d::Maths::Pi && breathSoundPending_) {
                breathSoundPending_ = false;
                tarvel2d::SoundManager::PlayRandomSound(Sounds::Sleeping(), 0.5f);
            }
        }
    }
    // At 0.0005 per update, going from scale 1 to 1.04 takes 80 updates.
    container.SetScaleVec({tarvel2d::Maths::StepTo(container.ScaleX(), breathScale_.X, 0.0005f),
                           tarvel2d::Maths::StepTo(container.ScaleY(), breathScale_.Y, 0.0005f)});
    // Only the X scale is compensated, and the eye stays uniform.
    const float eyeScale = eyeScale_ / container.ScaleX();
    eye_->SetScaleVec({eyeScale, eyeScale});
    float height = 0.0f;
    if (auto* sprite = dynamic_cast<tarvel2d::AnchorNode*>(hero_.View().get()))
        height = sprite->Size().Y;
    // The squashed hero stays on its ground.
    container.SetY(container.Y() - (height * (1.0f - container.ScaleY()) * 0.5f + 2.0f));
}

void HeroMood::TrySleep() {
    // The countdown falls only in TryBreathe's resting branch, so sleep starts once it drops below
    // zero.
    if (sleeping_ || sleepCountdown_ >= 0.0f)
        return;
    PlayEye({"McEyeCloseSlow", std::nullopt, false, true}, true);
    sleeping_ = true;
    eye_->AnimationEnded().RemoveListener(eyeCloseHandler_);
    eye_->AnimationEnded().AddListener(eyeCloseHandler_);
    hero_.Game().LogEvent("hero asleep");
}

void HeroMood::OnEyeClose() {
    // The guard skips the sleep animation if the hero woke before the close ended.
    if (!sleeping_)
        return;
    // The handler stays attached, so each end of the sleep animation starts it again until
    // TryWakeUp removes it.
    sleepAnimationRunning_ = true;
    PlayEye({"McEyeSleep", std::nullopt, false, true}, true);
}

void HeroMood::TryWakeUp() {
    if (!sleeping_ || hero_.Speed() <= 0.1f)
        return;
    sleepAnimationRunning_ = false;
    sleeping_ = false;
    eye_->AnimationEnded().RemoveListener(eyeCloseHandler_);
    PlayEye({"McEyeOpen", std::nullopt, false, true}, true);
    hero_.Game().LogEvent("hero awake");
}

// When the clip ends, the eye is left on the last frame of its close and hidden, and Respawn shows
// it again.
void HeroMood::CloseEye(const std::string& clip) {
    PlayEye({clip, std::nullopt, false, false}, true);
    eye_->AnimationEnded().RemoveListener(eyeCloseFinishHandler_);
    eye_->AnimationEnded().AddListener(eyeCloseFinishHandler_);
}

void HeroMood::OnEyeCloseFinish() {
    eye_->AnimationEnded().RemoveListener(eyeCloseFinishHandler_);
    eye_->SetEyeContent({"McEyeClose", std::nullopt, false, false});
    if (tarvel2d::IAnimatedNode* clip = eye_->AnimatedClip())
        clip->GotoAndStop(static_cast<float>(clip->TotalFrames() - 1));
    eye_->SetRandomAnimationsEnabled(false);
    eye_->SetVisible(false);
}

void HeroMood::ApplyBonus() {
    eye_->SetBonusTime(0.5f);
}

void HeroMood::SetEyeTargetAngle(float angle) {
    eye_->SetLookAngle(angle);
    // A pointed look always uses distance 0.7.
    eye_->SetLookDistance(0.7f);
}

} // namespace lumbrix
