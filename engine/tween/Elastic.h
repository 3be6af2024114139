#pragma once

namespace tarvel2d {

class Elastic {
public:
    static float EaseInFunction(float t, float amplitude, float period);
    static float EaseOutFunction(float t, float amplitude, float period);

    // Amplitude 0.1 and period 0.4 (an amplitude below 1 is raised to 1).
    static float EaseIn(float t) { return EaseInFunction(t, 0.1f, 0.4f); }
    static float EaseOut(float t) { return EaseOutFunction(t, 0.1f, 0.4f); }
};

} // namespace tarvel2d
