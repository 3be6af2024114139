/*
 * Shows the hint at the teleport's use instead of fading it.
 */
#include "objects/hints/Portal2Hint.h"

namespace lumbrix {

void Portal2Hint::Restart() {
    PortalHint::Restart();
    SetPendingShow(false);
}

void Portal2Hint::OnPortalUse() {
    StopListening();
    Show();
}

} // namespace lumbrix
