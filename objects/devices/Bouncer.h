#pragma once

#include "engine/scene/effects/CosChanger.h"
#include "engine/util/IUpdatable.h"

namespace lumbrix {

// A decaying oscillation: once started, Value swings between -Amplitude and Amplitude while the
// amplitude falls to nothing at DecayRate per second.
class Bouncer : public tarvel2d::IUpdatable {
public:
    Bouncer(float amplitude, float decayRate, float speed);

    // From the middle of the swing at the full amplitude.
    void Start();
    void Update(float dt) override;

    float Value() const;
    float Amplitude() const { return amplitude_; }
    float InitialAmplitude() const { return initialAmplitude_; }
    float DecayRate() const { return decayRate_; }
    const tarvel2d::CosChanger& Changer() const { return changer_; }

private:
    tarvel2d::CosChanger changer_;
    float initialAmplitude_;
    float amplitude_ = 0.0f;
    float decayRate_;
};

} // namespace lumbrix
