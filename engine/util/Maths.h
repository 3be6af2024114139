#pragma once

#include <cstdint>
#include <numbers>
#include <random>

namespace tarvel2d {

// Scalar stepping, wrapping and rounding, and the one random generator shared by the engine and
// the game. The generator is seeded from the clock on first use; Seed() restarts it on a known
// sequence (levels do so on load, tests before drawing).
class Maths {
public:
    // π: the float nearest it, and the double.
    static constexpr float Pi = std::numbers::pi_v<float>;
    static constexpr double PiDouble = std::numbers::pi;
    static constexpr float TwoPi = 2.0f * Pi;
    // One degree in radians and one radian in degrees, for a factor taken once.
    static constexpr float RadiansPerDegree = Pi / 180.0f;
    static constexpr float DegreesPerRadian = 180.0f / Pi;
    // degrees * π / 180 and radians * 180 / π in that order: a different order rounds otherwise, and
    // levels replay on the rounding.
    static constexpr float Radians(float degrees) { return degrees * Pi / 180.0f; }
    static constexpr float Degrees(float radians) { return radians * 180.0f / Pi; }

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
