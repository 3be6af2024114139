/*
 * Subscribes a hint to the use of the teleport within the default reach, at Init and again on each
 * restart, and fades it at double speed on that use.
 */
#include "objects/hints/PortalHint.h"

#include "objects/teleports/TeleportBodyClip.h"

namespace lumbrix {

void PortalHint::Init() {
    FadeHint::Init();
    Restart();
}

void PortalHint::Restart() {
    FadeHint::Restart();
    Subscribe();
}

void PortalHint::Subscribe() {
    std::shared_ptr<TeleportBodyClip> teleport = FindUnder<TeleportBodyClip>(DefaultReach());
    teleport_ = teleport;
    used_.Listen(teleport, &TeleportBodyClip::UsedEvent, Handler(&PortalHint::OnPortalUse));
    // Warns once per hint, not on each restart.
    if (!teleport && !warned_) {
        warned_ = true;
        WarnNothingWithinReach("teleport");
    }
}

void PortalHint::OnPortalUse() {
    StopListening();
    HideHalfTime();
}

} // namespace lumbrix
