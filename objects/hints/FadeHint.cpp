/*
 * Runs a hint's fade life on level time: Update turns the pending flag into a Show queued 2 s on,
 * Show fades in and may queue the auto-hide, and the Hide variants fade out and turn the clip
 * invisible. Every queued action is tracked by id, so Restart can cancel the ones still waiting
 * before setting the hint back to pending.
 */
#include "objects/hints/FadeHint.h"

#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/scene/Node.h"
#include "engine/tween/TweenObject.h"
#include "engine/util/Log.h"
#include "world/LevelScene.h"
#include "world/scene/LevelFlow.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

FadeHint::FadeHint(LumbrixLevelBuilder* builder, const PhysicsItem& physicsItem,
                   std::shared_ptr<tarvel2d::Sprite> sprite, std::shared_ptr<Hashtable> config)
    : HintBase(builder, physicsItem, std::move(sprite), std::move(config)) {
    // Starts transparent and invisible so nothing shows before the first Show.
    if (Clip()) {
        Clip()->SetOpacityFloat(0.0f);
        Clip()->SetVisible(false);
    }
}

FadeHint::~FadeHint() = default;

void FadeHint::Update(float dt) {
    HintBase::Update(dt);
    if (Game().Flow().HintsAllowed() && pendingShow_) {
        // Cleared first, so the show is queued once per pending period, not each frame.
        pendingShow_ = false;
        Queue(&FadeHint::Show, ShowDelay);
    }
}

void FadeHint::Show() {
    // A hint hidden for good ignores a show queued before the Hide.
    if (hidden_ || !Clip())
        return;
    hiding_ = false;
    tarvel2d::Node& clip = *Clip();
    clip.SetVisible(true);
    KeepTextsClear();
    // Cleaning drops a running fade-out, whose completion would otherwise hide the clip again.
    clip.GetTweener().Clean();
    tarvel2d::TweeningExtensions::FadeTo(clip, FadeInTime(), 1.0f);
    const std::string line = std::string("Hint shown: ") + KindName() + " " + Id();
    tarvel2d::Log::For("Lumbrix.Level").Info("HintShown", "{Line}", line);
    Game().LogEvent(line);
    if (HasToHide())
        Queue(static_cast<void (FadeHint::*)()>(&FadeHint::Hide), AutoHideDelay);
}

void FadeHint::Hide() {
    if (hidden_)
        return;
    hidden_ = true;
    const float opacity = Clip() ? Clip()->OpacityFloat() : 0.0f;
    // The fade takes as many seconds as the opacity: full opacity gives 1 s, and 0.5 gives
    // floor(127.5) = 127, so 127/255 ≈ 0.498 s.
    Hide(std::floor(opacity * 255.0f) / 255.0f);
}

void FadeHint::HideHalfTime() {
    const float opacity = Clip() ? Clip()->OpacityFloat() : 0.0f;
    Hide(std::floor(opacity * 255.0f) * 0.5f / 255.0f);
}

void FadeHint::Hide(float duration) {
    if (!Clip())
        return;
    tarvel2d::Node& clip = *Clip();
    if (!hiding_ && clip.Visible()) {
        const std::string line = std::string("Hint hidden: ") + KindName() + " " + Id();
        tarvel2d::Log::For("Lumbrix.Level").Info("HintHidden", "{Line}", line);
        Game().LogEvent(line);
    }
    hiding_ = true;
    clip.GetTweener().Clean();
    tarvel2d::TweeningExtensions::FadeTo(clip, std::max(duration, 0.0f), 0.0f)
        .OnComplete(tarvel2d::NodeValues::HideAction);
}

void FadeHint::Restart() {
    if (Clip()) {
        tarvel2d::Node& clip = *Clip();
        clip.GetTweener().Clean();
        tarvel2d::TweeningExtensions::FadeTo(clip, RestartFadeTime, 0.0f)
            .OnComplete(tarvel2d::NodeValues::HideAction);
    }
    hiding_ = false;
    pendingShow_ = true;
    hidden_ = false;
    std::vector<Queued> queued;
    // Swapped out first, so cancelling works on a copy while the member list starts empty.
    queued.swap(scheduledActions_);
    for (const Queued& action : queued)
        UnSchedule(action.Token);
}

void FadeHint::Queue(void (FadeHint::*member)(), float delay) {
    const uint64_t id = nextQueuedId_++;
    std::weak_ptr<BodyClip> weak = weak_from_this();
    tarvel2d::Action run = [weak, member, id] {
        std::shared_ptr<BodyClip> self = weak.lock();
        if (!self)
            return;
        auto& hint = static_cast<FadeHint&>(*self);
        // The action removes its own record before running, so ScheduledCount drops as actions
        // fire.
        std::erase_if(hint.scheduledActions_, [id](const Queued& queued) { return queued.Id == id; });
        (hint.*member)();
    };
    scheduledActions_.push_back({id, Schedule(run, delay)});
}

void FadeHint::Subscribe(tarvel2d::EventSender<>& event, const tarvel2d::Action& token) {
    // Removing first keeps one copy of the token however often it is subscribed.
    event.RemoveListener(token);
    event.AddListener(token);
}

void FadeHint::Unsubscribe(tarvel2d::EventSender<>& event, const tarvel2d::Action& token) {
    event.RemoveListener(token);
}

} // namespace lumbrix
