/*
 * Routes one plank's touches and contacts to the trampoline it knows through a weak reference: a
 * touch starts the trampoline's drag, lifting it launches and then ends the drag, and each contact
 * start is reported. A plank whose trampoline is gone or unset ignores all of these.
 */
#include "objects/trampolines/TrampolinePartBodyClip.h"

#include "objects/trampolines/TrampolineBodyClip.h"

namespace lumbrix {

float TrampolinePartBodyClip::TouchDistance(tarvel2d::Vector2 point) {
    if (Body() != nullptr)
        return LumbrixBodyClip::TouchDistance(point);
    // The last plank's part lends its body to the trampoline.
    const std::shared_ptr<TrampolineBodyClip> trampoline = Trampoline();
    return trampoline && trampoline->Body() != nullptr ? trampoline->LumbrixBodyClip::TouchDistance(point)
                                                       : 1e9f;
}

bool TrampolinePartBodyClip::TouchBegan(tarvel2d::Touch& touch) {
    const std::shared_ptr<TrampolineBodyClip> trampoline = Trampoline();
    if (!trampoline || trampoline->Dragging())
        return false;
    trampoline->StartDrag(touch);
    return true;
}

void TrampolinePartBodyClip::TouchEnd(tarvel2d::Touch&) {
    const std::shared_ptr<TrampolineBodyClip> trampoline = Trampoline();
    // A touch that ends before any drag has ever started does nothing.
    if (!trampoline || trampoline->DragTouch() == nullptr)
        return;
    trampoline->Launch();
    trampoline->StopDrag();
}

void TrampolinePartBodyClip::OnCollisionStartPoint(b2Body* other, b2Contact*) {
    if (const std::shared_ptr<TrampolineBodyClip> trampoline = Trampoline())
        trampoline->OnCollisionStart(other);
}

} // namespace lumbrix
