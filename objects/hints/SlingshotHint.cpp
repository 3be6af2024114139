/*
 * Drives the band hint. It binds to the band found under it within Reach, stays hidden until the
 * hero touches a band nobody is dragging, and fades out at that band's next drag. Initialize runs
 * at Init and again on each Update while the drag subscription is inactive, so a band that appears
 * later is still picked up. The missing-band warning is printed once.
 */
#include "objects/hints/SlingshotHint.h"

#include "objects/trampolines/TrampolineBodyClip.h"

namespace lumbrix {

void SlingshotHint::Init() {
    FadeHint::Init();
    // Cleared so the hint does not show by itself; only OnHeroTouch shows it.
    SetPendingShow(false);
    Initialize();
}

void SlingshotHint::Initialize() {
    std::shared_ptr<TrampolineBodyClip> trampoline = FindUnder<TrampolineBodyClip>(Reach);
    trampoline_ = trampoline;
    if (!trampoline) {
        if (!warned_) {
            warned_ = true;
            WarnNothingWithinReach("band");
        }
        return;
    }
    // Both subscriptions are made on the same band. Update checks whether the drag one is active
    // to decide whether to search again.
    dragStarted_.Listen(trampoline, &TrampolineBodyClip::DragStarted, Handler(&SlingshotHint::OnStartDrag));
    heroTouched_.Listen(trampoline, &TrampolineBodyClip::HeroTouched, Handler(&SlingshotHint::OnHeroTouch));
}

void SlingshotHint::Update(float dt) {
    FadeHint::Update(dt);
    if (!dragStarted_.Active())
        Initialize();
}

void SlingshotHint::OnHeroTouch() {
    std::shared_ptr<TrampolineBodyClip> trampoline = trampoline_.lock();
    // Touches are ignored while the band is being dragged and after the first touch, so only a
    // Restart lets a touch show the hint again.
    if (!trampoline || trampoline->Dragging() || touchShown_)
        return;
    touchShown_ = true;
    Show();
}

void SlingshotHint::OnStartDrag() {
    // Only a hint already shown by a touch and not yet hidden reacts, so a drag before any touch,
    // or a second drag, does nothing.
    if (!touchShown_ || Hidden())
        return;
    SetHidden(true);
    Hide(1.0f);
}

void SlingshotHint::Restart() {
    FadeHint::Restart();
    SetPendingShow(false);
    touchShown_ = false;
}

} // namespace lumbrix
