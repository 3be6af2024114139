/*
 * Cubic eases as static functions; the one-argument wrappers match EaseFunction, so tweens can
 * take them as they are.
 */
#pragma once

namespace tarvel2d {

class Cubic {
public:
    static float EaseInFunction(float t);
    static float EaseInOutFunction(float t);
    static float EaseOutFunction(float t);

    // The ready-made eases tweens take.
    static float EaseIn(float t) { return EaseInFunction(t); }
    static float EaseInOut(float t) { return EaseInOutFunction(t); }
    static float EaseOut(float t) { return EaseOutFunction(t); }
};

} // namespace tarvel2d
