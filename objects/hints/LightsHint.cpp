/*
 * Ties a lights hint to the energy within the default reach and fades it out at double speed once
 * that energy is collected.
 */
#include "objects/hints/LightsHint.h"

#include "objects/exits/EnergyBodyClip.h"

namespace lumbrix {

LightsHint::~LightsHint() {
    if (std::shared_ptr<EnergyBodyClip> energy = Energy())
        Unsubscribe(energy->CollectedEvent(), onCollected_);
}

void LightsHint::Init() {
    FadeHint::Init();
    // Kept in a field so the destructor can unsubscribe the very same handler it added.
    onCollected_ = Handler(&LightsHint::OnEnergyCollected);
    std::shared_ptr<EnergyBodyClip> energy = FindUnder<EnergyBodyClip>(DefaultReach());
    energy_ = energy;
    // Kept across restarts: the energy comes back with the level.
    if (energy)
        Subscribe(energy->CollectedEvent(), onCollected_);
    else
        WarnNothingWithinReach("energy");
}

void LightsHint::OnEnergyCollected() {
    if (Hidden())
        return;
    SetHidden(true);
    HideHalfTime();
}

} // namespace lumbrix
