/*
 * Elastic eases that swing past their target: EaseIn's swing grows toward the end, while EaseOut's
 * decays from the start. Both return exactly 0 and 1 at the ends.
 */
#include "engine/tween/Elastic.h"
#include "engine/util/Maths.h"

#include <cmath>

namespace tarvel2d {

namespace {

constexpr double TwoPi = 2.0 * Maths::PiDouble;

// Fixes the amplitude and period and returns the phase shift s.
float Prepare(float& amplitude, float& period) {
    // A zero period would divide by zero in the sine.
    if (period == 0.0f) {
        period = 0.3f;
    }
    // Below 1 the amplitude becomes 1 and s becomes a quarter period, the same as asin(1) would
    // give.
    if (amplitude == 0.0f || amplitude < 1.0f) {
        amplitude = 1.0f;
        return period / 4.0f;
    }
    return static_cast<float>(period / TwoPi * std::asin(1.0 / amplitude));
}

} // namespace

float Elastic::EaseInFunction(float t, float amplitude, float period) {
    if (t == 0.0f) {
        return 0.0f;
    }
    if (t == 1.0f) {
        return 1.0f;
    }
    const float s = Prepare(amplitude, period);
    const float u = t - 1.0f;
    const double wave = std::pow(2.0, 10.0 * u) * std::sin((u - s) * TwoPi / period);
    return -(amplitude * static_cast<float>(wave));
}

float Elastic::EaseOutFunction(float t, float amplitude, float period) {
    if (t == 0.0f) {
        return 0.0f;
    }
    if (t == 1.0f) {
        return 1.0f;
    }
    const float s = Prepare(amplitude, period);
    // With the defaults, s = 0.1, so t = 0.35 gives 1 + 2^-3.5 · sin(1.25π) ≈ 0.9375.
    const double wave = std::pow(2.0, -10.0 * t) * std::sin((t - s) * TwoPi / period);
    return amplitude * static_cast<float>(wave) + 1.0f;
}

} // namespace tarvel2d
