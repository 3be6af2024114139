#pragma once

#include <cstdint>
#include <random>

namespace tarvel2d {

// Scalar stepping, wrapping and rounding, and the one random generator shared by the engine and
// the game. The generator is seeded from the clock on first use; Seed() restarts it on a known
// sequence (levels do so on load, tests before drawing).
class Maths {
public:
    static float StepTo(float from, float to, float step);
    // The remainder of a / m made non-negative for positive m.
    static float ModPositive(float a, float m);
    // The nearest multiple of step; exact halves go up.
    static float Round(float value, float step);
    // The angle moved by whole periods into [reference, reference + period).
    static float SimplifyAngle(float angle, float reference, float period);
    static float EaseInOut(float t, float k);

    static void Seed(int seed);
    // Uniform in [0, 1).
    static double NextDouble();
    // Uniform in [0, n); 0 when n is 0.
    static int Next(int n);

private:
    static std::mt19937& Random();
    static std::uint32_t ClockSeed();
};

} // namespace tarvel2d
