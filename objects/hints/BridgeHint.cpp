/*
 * Hides the bridge hint for good the first time its sucker sticks, listening to the stick event
 * only until then.
 */
#include "objects/hints/BridgeHint.h"

#include "objects/suckers/SuckerBodyClip.h"

namespace lumbrix {

BridgeHint::~BridgeHint() {
    if (std::shared_ptr<SuckerBodyClip> sucker = Sucker())
        Unsubscribe(sucker->Stuck(), onFinishDrag_);
}

void BridgeHint::Init() {
    SuckerHintBase::Init();
    onFinishDrag_ = Handler(&BridgeHint::OnFinishDrag);
    if (std::shared_ptr<SuckerBodyClip> sucker = Sucker())
        Subscribe(sucker->Stuck(), onFinishDrag_);
}

void BridgeHint::OnFinishDrag() {
    if (std::shared_ptr<SuckerBodyClip> sucker = Sucker())
        Unsubscribe(sucker->Stuck(), onFinishDrag_);
    Hide();
}

void BridgeHint::Restart() {
    // Only a hidden hint has dropped its listener; Subscribe also keeps a second copy from being
    // added.
    if (Hidden()) {
        if (std::shared_ptr<SuckerBodyClip> sucker = Sucker())
            Subscribe(sucker->Stuck(), onFinishDrag_);
    }
    FadeHint::Restart();
}

} // namespace lumbrix
