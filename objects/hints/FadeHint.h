#pragma once

#include "engine/util/Callback.h"
#include "engine/util/EventSender.h"
#include "objects/hints/HintBase.h"
#include "world/capabilities/IRestartable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumbrix {

// A timed hint: invisible until the level allows hints, shown 2 s later with a fade-in, and faded
// out again 5 s after showing unless the kind keeps it. A soft restart sets it back to waiting.
// The kinds add their own triggers on top.
class FadeHint : public HintBase, public IRestartable {
public:
    static constexpr float ShowDelay = 2.0f;
    static constexpr float AutoHideDelay = 5.0f;
    static constexpr float RestartFadeTime = 0.2f;

    FadeHint(LumbrixLevelBuilder* builder, const PhysicsItem& physicsItem,
             std::shared_ptr<tarvel2d::Sprite> sprite, std::shared_ptr<Hashtable> config);
    ~FadeHint() override;

    const char* KindName() const override { return "FadeHint"; }
    virtual float FadeInTime() const { return 2.0f; }
    void Restart() override;
    virtual bool HasToHide() const { return true; }

    void Update(float dt) override;

    // Fades in unless hidden for good; queues the auto-hide when the kind has one.
    void Show();
    // Hidden for good (until a restart): fades out over the current opacity in seconds.
    void Hide();
    // Fades out over the duration, then turns invisible; a later Show may bring it back.
    void Hide(float duration);
    // Fades out at twice the speed of Hide(): 0.5 s from full opacity.
    void HideHalfTime();

    bool PendingShow() const { return pendingShow_; }
    void SetPendingShow(bool pending) { pendingShow_ = pending; }
    bool Hidden() const { return hidden_; }
    void SetHidden(bool hidden) { hidden_ = hidden; }
    // The level-time actions still queued by this hint (its own Show and Hide).
    std::size_t ScheduledCount() const { return scheduledActions_.size(); }

protected:
    // A handler that calls a member of this hint while it lives; the copy returned is the token
    // that adds it to an event and removes it again.
    template <class Self> tarvel2d::Action Handler(void (Self::*member)()) {
        std::weak_ptr<BodyClip> weak = weak_from_this();
        return [weak, member] {
            if (std::shared_ptr<BodyClip> self = weak.lock())
                (static_cast<Self&>(*self).*member)();
        };
    }
    // Adds the token to the event unless it is there already, so restarts never pile handlers up.
    static void Subscribe(tarvel2d::EventSender<>& event, const tarvel2d::Action& token);
    static void Unsubscribe(tarvel2d::EventSender<>& event, const tarvel2d::Action& token);

private:
    // Queues a level-time action of this hint, remembered so a restart can cancel it.
    void Queue(void (FadeHint::*member)(), float delay);

    struct Queued {
        uint64_t Id;
        tarvel2d::Action Token;
    };
    std::vector<Queued> scheduledActions_;
    uint64_t nextQueuedId_ = 1;
    bool pendingShow_ = true;
    bool hidden_ = false;
    // A fade-out has started and no Show came since: the hide is logged once.
    bool hiding_ = false;
};

} // namespace lumbrix
