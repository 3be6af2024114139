/*
 * Resets a pooled touch so a reused object carries nothing over from its previous touch.
 */
#include "engine/input/Touch.h"

namespace tarvel2d {

void Touch::Clean() {
    kind_ = FingerKind;
    id_ = 0;
    handled_ = false;
    isActive_ = false;
    position_ = {};
    previousPosition_ = {};
    startPosition_ = {};
    maxDistance_ = {};
    startTime_ = {};
}

} // namespace tarvel2d
