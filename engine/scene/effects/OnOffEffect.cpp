/*
 * SetIsOn stores the new state before it calls SetOn or SetOff, so both already see the changed
 * IsOn.
 */
#include "engine/scene/effects/OnOffEffect.h"

namespace tarvel2d {

void OnOffEffect::SetIsOn(bool on) {
    if (on == isOn_) {
        return;
    }
    isOn_ = on;
    if (on) {
        SetOn();
    } else {
        SetOff();
    }
}

} // namespace tarvel2d
