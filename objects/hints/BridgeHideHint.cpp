/*
 * Drives the bridge-removal hint through two sucker events in turn: the first stick arms the show
 * and swaps the listener over to the unstick, which hides the hint for good. A restart drops both
 * listeners and adds the stick listener again, so the sequence starts over.
 */
#include "objects/hints/BridgeHideHint.h"

#include "objects/suckers/SuckerBodyClip.h"

namespace lumbrix {

BridgeHideHint::BridgeHideHint(LumbrixLevelBuilder* builder, const PhysicsItem& physicsItem,
                               std::shared_ptr<tarvel2d::Sprite> sprite, std::shared_ptr<Hashtable> config)
    : SuckerHintBase(builder, physicsItem, std::move(sprite), std::move(config)) {
    // Unlike the base, no show is pending until the sucker first sticks.
    SetPendingShow(false);
}

BridgeHideHint::~BridgeHideHint() {
    // Whichever of the two listeners is attached at destruction, both are removed.
    LeaveBoth();
}

void BridgeHideHint::Init() {
    SuckerHintBase::Init();
    onFinishDrag_ = Handler(&BridgeHideHint::OnFinishDrag);
    onRemoveBridge_ = Handler(&BridgeHideHint::OnRemoveBridge);
    if (std::shared_ptr<SuckerBodyClip> sucker = Sucker())
        Subscribe(sucker->Stuck(), onFinishDrag_);
}

void BridgeHideHint::OnFinishDrag() {
    // The next update queues the show, 2 s on.
    SetPendingShow(true);
    if (std::shared_ptr<SuckerBodyClip> sucker = Sucker()) {
        Unsubscribe(sucker->Stuck(), onFinishDrag_);
        Subscribe(sucker->Unstuck(), onRemoveBridge_);
    }
}

void BridgeHideHint::OnRemoveBridge() {
    if (std::shared_ptr<SuckerBodyClip> sucker = Sucker())
        Unsubscribe(sucker->Unstuck(), onRemoveBridge_);
    Hide();
}

void BridgeHideHint::Restart() {
    FadeHint::Restart();
    SetPendingShow(false);
    // The hint may be in either stage, so both listeners go before the stick one is added again.
    LeaveBoth();
    if (std::shared_ptr<SuckerBodyClip> sucker = Sucker())
        Subscribe(sucker->Stuck(), onFinishDrag_);
}

void BridgeHideHint::LeaveBoth() {
    std::shared_ptr<SuckerBodyClip> sucker = Sucker();
    if (!sucker)
        return;
    for (tarvel2d::EventSender<>* event : {&sucker->Stuck(), &sucker->Unstuck()}) {
        Unsubscribe(*event, onFinishDrag_);
        Unsubscribe(*event, onRemoveBridge_);
    }
}

} // namespace lumbrix
