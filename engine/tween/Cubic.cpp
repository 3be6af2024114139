/*
 * Cubic easing curves over a ratio t; each maps 0 to 0 and 1 to 1.
 */
#include "engine/tween/Cubic.h"

namespace tarvel2d {

float Cubic::EaseInFunction(float t) {
    return t * t * t;
}

// t = 0.75 gives 0.9375, mirroring 0.0625 at 0.25.
float Cubic::EaseInOutFunction(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) {
        return 0.5f * u * u * u;
    }
    const float v = u - 2.0f;
    return (v * v * v + 2.0f) * 0.5f;
}

float Cubic::EaseOutFunction(float t) {
    const float v = t - 1.0f;
    return v * v * v + 1.0f;
}

} // namespace tarvel2d
