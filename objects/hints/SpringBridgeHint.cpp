/*
 * Ties a hint to the spring sucker found within Reach. The hint is pending to show only when that
 * sucker was auto-created, and the first bounce, stick or unstick fades it and drops the handlers.
 * Init stores one handler in onContact_ so that the same Action can be subscribed and later
 * unsubscribed. Restart, the destructor and OnContact all remove it.
 */
#include "objects/hints/SpringBridgeHint.h"

#include "world/physics/Box2DConfig.h"
#include "objects/suckers/SpringSuckerBodyClip.h"

namespace lumbrix {

float SpringBridgeHint::Reach() {
    // The config's Scale multiplied by 100.
    return Box2DConfig::DefaultConfig().Scale * 100.0f;
}

SpringBridgeHint::~SpringBridgeHint() {
    RemoveListeners();
}

void SpringBridgeHint::Init() {
    FadeHint::Init();
    onContact_ = Handler(&SpringBridgeHint::OnContact);
    springSucker_ = FindUnder<SpringSuckerBodyClip>(Reach());
    if (springSucker_.expired())
        WarnNothingWithinReach("spring sucker");
    // Restart does the subscribing, so Init ends with it once onContact_ and the sucker are set.
    Restart();
}

void SpringBridgeHint::Restart() {
    FadeHint::Restart();
    // Removed first so that repeated restarts do not stack several subscriptions of the same
    // handler.
    RemoveListeners();
    std::shared_ptr<SpringSuckerBodyClip> sucker = SpringSucker();
    // Pending only when the sucker exists and was auto-created; otherwise nothing is subscribed.
    SetPendingShow(sucker && sucker->AutoCreated());
    if (PendingShow()) {
        Subscribe(sucker->Bounced(), onContact_);
        Subscribe(sucker->Stuck(), onContact_);
        Subscribe(sucker->Unstuck(), onContact_);
    }
}

void SpringBridgeHint::OnContact() {
    Hide();
    RemoveListeners();
}

void SpringBridgeHint::RemoveListeners() {
    std::shared_ptr<SpringSuckerBodyClip> sucker = SpringSucker();
    // There is nothing to remove before Init has set the handler, or once the sucker is gone.
    if (!sucker || !onContact_)
        return;
    Unsubscribe(sucker->Bounced(), onContact_);
    Unsubscribe(sucker->Stuck(), onContact_);
    Unsubscribe(sucker->Unstuck(), onContact_);
}

} // namespace lumbrix
