/*
 * Reverses the link hint. Nothing shows until a rope links; then the hint appears and waits for
 * the first-found rope to let go before fading in half a second.
 */
#include "objects/hints/SnotReleaseHint.h"

#include "objects/ropes/SnotBodyClip.h"

namespace lumbrix {

void SnotReleaseHint::Init() {
    SnotLinkHint::Init();
    SetPendingShow(false);
}

void SnotReleaseHint::OnSnotLink() {
    // Only the first link after a restart shows the hint and subscribes; later links from any rope
    // are ignored.
    if (linkSeen_)
        return;
    linkSeen_ = true;
    Show();
    released_.Listen(Rope(), &SnotBodyClip::Released, Handler(&SnotReleaseHint::OnSnotRelease));
}

void SnotReleaseHint::OnSnotRelease() {
    // Cancelled so that a later release does not trigger another fade.
    released_.Cancel();
    Hide(0.5f);
}

void SnotReleaseHint::Restart() {
    SnotLinkHint::Restart();
    SetPendingShow(false);
    linkSeen_ = false;
    // The next link subscribes again.
    released_.Cancel();
}

} // namespace lumbrix
