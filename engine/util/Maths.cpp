/*
 * Implements the scalar helpers and the one shared random generator. The generator is a Mersenne
 * Twister created on first use and seeded from the local clock unless Seed runs first. NextDouble
 * and Next both read from it.
 */
#include "engine/util/Maths.h"

#include "engine/util/Exceptions.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <numbers>

namespace tarvel2d {

float Maths::StepTo(float from, float to, float step) {
    float d = to - from;
    // Within one step the target is reached exactly, so 0 toward 5 by step 2 goes 2, 4, 5.
    if (std::fabs(d) <= step)
        return to;
    return from + (d > 0.0f ? step : -step);
}

float Maths::ModPositive(float a, float m) {
    float r = std::fmod(a, m);
    // fmod keeps the sign of a, so -1 mod 360 gives -1, which is lifted to 359.
    return r < 0.0f ? r + m : r;
}

float Maths::Round(float value, float step) {
    float r = ModPositive(value, step);
    // With step 5, 7 has remainder 2 and goes to 5, while 7.5 has remainder 2.5 and goes to 10.
    if (r < step * 0.5f)
        return value - r;
    return value - r + step;
}

float Maths::SimplifyAngle(float angle, float reference, float period) {
    return reference + ModPositive(angle - reference, period);
}

float Maths::EaseInOut(float t, float k) {
    // A t of 0, 0.5 and 1 gives 0, k/2 and k; the cosine is computed in double.
    return static_cast<float>((1.0 - std::cos(std::numbers::pi * static_cast<double>(t))) * k / 2.0);
}

std::mt19937& Maths::Random() {
    // A function-local static, so it is built once, on the first call, with the clock seed.
    static std::mt19937 generator(ClockSeed());
    return generator;
}

void Maths::Seed(int seed) {
    // Negative seeds wrap, so -1 seeds the generator with 4294967295.
    Random().seed(static_cast<std::uint32_t>(seed));
}

double Maths::NextDouble() {
    // 53 random bits, so the result is never 1.
    std::mt19937& g = Random();
    // 27 high bits and 26 low bits form a 53-bit integer: high times 2^26 plus low, divided by
    // 2^53.
    std::uint64_t high = g() >> 5;
    std::uint64_t low = g() >> 6;
    return static_cast<double>(high * 67108864u + low) / 9007199254740992.0;
}

int Maths::Next(int n) {
    if (n < 0)
        throw ArgumentOutOfRangeException("maxValue", "'maxValue' must be greater than zero.");
    // The product is truncated, so a draw of 0.75 with n 4 gives 3.
    return static_cast<int>(NextDouble() * n);
}

std::uint32_t Maths::ClockSeed() {
    // Local date and time in 100 ns ticks since 0001-01-01; the low 32 bits seed the generator.
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    std::int64_t ticks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
    // tm_gmtoff is in seconds east of UTC, and a second is 10,000,000 ticks.
    ticks += static_cast<std::int64_t>(local.tm_gmtoff) * 10000000;
    // The Unix epoch counted in these ticks from 0001-01-01.
    ticks += 621355968000000000LL;
    // The cast keeps the low 32 bits, which are the ones that change fastest.
    return static_cast<std::uint32_t>(ticks);
}

} // namespace tarvel2d
