#include "objects/devices/Bouncer.h"

#include "engine/util/Maths.h"

#include <cmath>

namespace lumbrix {

Bouncer::Bouncer(float amplitude, float decayRate, float speed)
    : changer_(-1.0f, 1.0f, speed), initialAmplitude_(amplitude), decayRate_(decayRate) {}

void Bouncer::Start() {
    amplitude_ = initialAmplitude_;
    changer_.SetPhase(tarvel2d::Maths::Pi / 2.0f);
}

void Bouncer::Update(float dt) {
    if (std::abs(amplitude_) < 0.0001f)
        return;
    const float step = decayRate_ * dt;
    if (std::abs(amplitude_) <= step)
        amplitude_ = 0.0f;
    else
        amplitude_ += amplitude_ > 0.0f ? -step : step;
    changer_.Update(dt);
}

// Read from the phase, so a start shows its middle value before the first update.
float Bouncer::Value() const {
    return tarvel2d::CosChanger::GetValue(changer_.FirstValue(), changer_.SecondValue(), changer_.Phase()) *
           amplitude_;
}

} // namespace lumbrix
