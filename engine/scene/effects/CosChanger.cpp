/*
 * Advances the phase by speed times dt and blends the two values with a cosine weight. The
 * constructor's Update(0) fills the value at the starting phase.
 */
#include "engine/scene/effects/CosChanger.h"

#include "engine/util/Maths.h"

#include <cmath>

namespace tarvel2d {

CosChanger::CosChanger(float firstValue, float secondValue, float speed, std::optional<float> phase)
    : phase_(phase ? *phase : static_cast<float>(Maths::NextDouble() * Maths::PiDouble)), speed_(speed),
      firstValue_(firstValue), secondValue_(secondValue) {
    Update(0.0f);
}

void CosChanger::Update(float dt) {
    phase_ += speed_ * dt;
    value_ = GetValue(firstValue_, secondValue_, phase_);
}

float CosChanger::GetValue(float firstValue, float secondValue, float phase) {
    // k goes from 1 at phase 0 to 0 at pi; at pi/2, k = 0.5 gives the midpoint.
    const auto k = static_cast<float>((std::cos(static_cast<double>(phase)) + 1.0) / 2.0);
    return firstValue * k + (1.0f - k) * secondValue;
}

bool CosChanger::IsMax() const {
    // With speed 0.1 and phase 6.33, fmod by 2 pi (about 6.283) leaves about 0.047, which is below
    // 0.1, so the result is true.
    return std::fabs(std::fmod(static_cast<double>(phase_), 2.0 * Maths::PiDouble)) < speed_;
}

} // namespace tarvel2d
