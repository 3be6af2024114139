/*
 * Fades a hint at double speed on the first drag start of the draggable platform within the
 * default reach.
 */
#include "objects/hints/RelsHint.h"

#include "objects/devices/DragableBodyClip.h"

namespace lumbrix {

void RelsHint::Init() {
    FadeHint::Init();
    // A round knob is a draggable platform too.
    std::shared_ptr<DragableBodyClip> platform = FindUnder<DragableBodyClip>(DefaultReach());
    platform_ = platform;
    dragStarted_.Listen(platform, &DragableBodyClip::DragStartedEvent, Handler(&RelsHint::OnDragStart));
    if (!platform)
        WarnNothingWithinReach("rail platform");
}

void RelsHint::OnDragStart() {
    if (dragSeen_)
        return;
    dragSeen_ = true;
    SetHidden(true);
    HideHalfTime();
}

void RelsHint::Restart() {
    FadeHint::Restart();
    // Clearing the flag lets the kept subscription fade the hint again after a restart.
    dragSeen_ = false;
}

} // namespace lumbrix
