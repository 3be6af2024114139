/*
 * Drives the last level's exit portal. On completion it swells the portal and then, each frame,
 * sets its target scale to 1.7 plus the pulse's value. A scheduled Hide, 8 s later, stops the
 * pulse and shrinks the portal to 0. Restart reopens the portal at 1.
 */
#include "objects/exits/EndLastLevelBodyClip.h"

#include "engine/util/Maths.h"
#include "objects/particles/Portal.h"

#include "engine/sound/SoundManager.h"
#include "objects/hero/HeroBodyClip.h"

namespace lumbrix {

EndLastLevelBodyClip::EndLastLevelBodyClip(LevelBuilderBase* builder, b2Body* body,
                                           std::shared_ptr<tarvel2d::Node> clip,
                                           std::shared_ptr<Hashtable> config)
    : EndLevelBodyClip(builder, body, std::move(clip), std::move(config)), pulse_(-0.2f, 0.2f, 0.3f) {}

void EndLastLevelBodyClip::Update(float dt) {
    // This goes straight to RotatableBodyClip::Update, so EndLevelBodyClip's step that scales the
    // backing to the portal does not run for this exit.
    RotatableBodyClip::Update(dt);
    if (!pulsing_)
        return;
    pulse_.Update(dt);
    if (GetPortal())
        GetPortal()->SetTargetScale(1.7f + pulse_.Value());
}

void EndLastLevelBodyClip::CompleteLevel(HeroBodyClip& hero) {
    hero.CompleteLevelSpeed(ExitPosition(), 0.3f);
    tarvel2d::SoundManager::PlaySound("end", 0.5f);
    if (GetPortal())
        GetPortal()->SetTargetScale(1.7f);
    // The phase is set and applied with a zero-length update before pulsing_ is turned on, so the
    // first pulsed frame starts from that phase.
    pulse_.SetPhase(tarvel2d::Maths::Pi / 2.0f);
    pulse_.Update(0.0f);
    pulsing_ = true;
    if (GetPortal())
        GetPortal()->SetScaleSpeed(0.1f);
    // The weak pointer makes the scheduled Hide do nothing if the exit no longer exists 8 s later.
    std::weak_ptr<BodyClip> weak = weak_from_this();
    Schedule(
        [weak] {
            if (auto self = std::static_pointer_cast<EndLastLevelBodyClip>(weak.lock()))
                self->Hide();
        },
        8.0f);
}

void EndLastLevelBodyClip::Hide() {
    pulsing_ = false;
    if (GetPortal())
        GetPortal()->SetTargetScale(0.0f);
}

void EndLastLevelBodyClip::Restart() {
    // Besides clearing completion, this regrows the portal to 1 at scale speed 0.05, which is half
    // the 0.1 set on completion.
    SetCompleted(false);
    if (!GetPortal())
        return;
    GetPortal()->SetTargetScale(1.0f);
    GetPortal()->SetScaleSpeed(0.05f);
}

} // namespace lumbrix
