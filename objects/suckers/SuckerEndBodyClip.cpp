/*
 * Passes touches on a stuck sucker's end body to the sucker that owns it. A touch starts the
 * sucker's drag and calls its OnDragTaken hook, and letting go finishes the drag.
 */
#include "objects/suckers/SuckerEndBodyClip.h"

#include "objects/suckers/SuckerBodyClip.h"

namespace lumbrix {

SuckerEndBodyClip::SuckerEndBodyClip(LevelBuilderBase* builder, b2Body* body,
                                     const std::shared_ptr<SuckerBodyClip>& sucker)
    : LumbrixBodyClip(builder, body, nullptr, nullptr), sucker_(sucker) {}

bool SuckerEndBodyClip::TouchBegan(tarvel2d::Touch& touch) {
    const std::shared_ptr<SuckerBodyClip> sucker = Sucker();
    // One drag at a time. A touch already held here, a sucker that is gone, or a drag the sucker
    // is already running leaves the touch alone, so StartDrag never throws "already dragging".
    if (touch_ != nullptr || !sucker || sucker->DragTouch() != nullptr)
        return false;
    // Keeps this end alive through the sucker's calls.
    std::shared_ptr<BodyClip> self = shared_from_this();
    touch_ = &touch;
    sucker->StartDrag(touch);
    sucker->OnDragTaken();
    return true;
}

void SuckerEndBodyClip::TouchEnd(tarvel2d::Touch&) {
    // Finishing the drag takes this end away: it lives to the end of the call.
    std::shared_ptr<BodyClip> self = shared_from_this();
    if (const std::shared_ptr<SuckerBodyClip> sucker = Sucker())
        sucker->FinishDrag();
    touch_ = nullptr;
}

} // namespace lumbrix
