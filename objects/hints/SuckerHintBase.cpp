#include "objects/hints/SuckerHintBase.h"

#include "objects/suckers/SuckerBodyClip.h"

namespace lumbrix {

// Looks for a sucker within the default reach once, at Init, and warns when none is found.
void SuckerHintBase::Init() {
    FadeHint::Init();
    sucker_ = FindUnder<SuckerBodyClip>(DefaultReach());
    if (sucker_.expired())
        WarnNothingWithinReach("sucker");
}

} // namespace lumbrix
