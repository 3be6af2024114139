#pragma once

#include "objects/hints/FadeHint.h"

#include <memory>

namespace lumbrix {

class EnergyBodyClip;

// Teaches collecting energy: shown on the timer, faded out for good (at twice the speed) when the
// energy under it is collected.
class LightsHint : public FadeHint {
public:
    using FadeHint::FadeHint;
    ~LightsHint() override;

    const char* KindName() const override { return "LightsHint"; }
    void Init() override;
    bool HasToHide() const override { return false; }

    void OnEnergyCollected();

    std::shared_ptr<EnergyBodyClip> Energy() const { return energy_.lock(); }

private:
    std::weak_ptr<EnergyBodyClip> energy_;
    tarvel2d::Action onCollected_;
};

} // namespace lumbrix
