/*
 * Evaluates a quadratic curve and measures its arc length exactly, by integrating the speed sqrt(A
 * t² + B t + C), whose coefficients come from the three points. Length caches the whole length in
 * CachedLength. The equal-step time search inverts the length function with Newton steps and
 * reuses one set of coefficients for every target length.
 */
#include "objects/plasticine/Bezier.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

using tarvel2d::Vector2;

Vector2 Bezier::GetPointByTime(float t) const {
    const float u = 1.0f - t;
    return Start * (u * u) + Control * (2.0f * t * u) + End * (t * t);
}

// With a = Control − Start and b = End − 2 Control + Start, the derivative is 2a + 2bt, so its
// squared length is 4|b|² t² + 8 a·b t + 4|a|².
Bezier::Coefficients Bezier::SpeedCoefficients() const {
    const double ax = static_cast<double>(Control.X) - Start.X;
    const double ay = static_cast<double>(Control.Y) - Start.Y;
    const double bx = static_cast<double>(End.X) - 2.0 * Control.X + Start.X;
    const double by = static_cast<double>(End.Y) - 2.0 * Control.Y + Start.Y;
    return {4.0 * (bx * bx + by * by), 8.0 * (ax * bx + ay * by), 4.0 * (ax * ax + ay * ay)};
}

double Bezier::LengthAt(const Coefficients& k, double t) {
    const double a = k.A;
    const double b = k.B;
    const double c = k.C;
    // This is the closed form of the integral of sqrt(A u² + B u + C). The max keeps rounding
    // error from making the root's argument negative.
    if (std::abs(a) >= 0.0001) {
        const double sa = std::sqrt(a);
        const double kLog = (c - b * b / (4.0 * a)) / (2.0 * sa);
        auto primitive = [&](double u) {
            const double root = std::sqrt(std::max(a * u * u + b * u + c, 0.0));
            double value = (2.0 * a * u + b) * root / (4.0 * a);
            // At a cusp the argument reaches zero; its term then counts as nothing.
            const double argument = (a * u + b / 2.0) / sa + root;
            if (argument >= 1e-10)
                value += kLog * std::log(argument);
            return value;
        };
        return primitive(t) - primitive(0.0);
    }
    // With A under the threshold, the speed is taken as sqrt(B t + C), whose integral is
    // 2/(3B)·((B t + C)^1.5 − C^1.5).
    if (std::abs(b) >= 0.0001) {
        const double end = std::max(b * t + c, 0.0);
        return 2.0 * (std::pow(end, 1.5) - std::pow(c, 1.5)) / (3.0 * b);
    }
    // Constant speed: for Start (0,0), Control (1,0) and End (2,0), C = 4 and the length is 2t.
    return std::sqrt(c) * t;
}

float Bezier::GetSegmentLength(float t) const {
    return static_cast<float>(LengthAt(SpeedCoefficients(), t));
}

float Bezier::Length() {
    if (std::abs(CachedLength + 1.0f) < 0.0001f)
        CachedLength = GetSegmentLength(1.0f);
    return CachedLength;
}

std::vector<float> Bezier::GetTimesSequenceWithStepStartShift(float step, float startShift) {
    std::vector<float> times;
    const double length = Length();
    const double stride = std::abs(static_cast<double>(step));
    // A zero or NaN step, a zero or NaN length, or a shift past the end gives an empty list.
    if (startShift > length || !(stride > 0.0) || !(length > 0.0))
        return times;
    // Example: step 10 and startShift −3 give s = 7, so the targets are 7, 17, 27, … up to the
    // length.
    double s = std::fmod(static_cast<double>(startShift), stride);
    if (s < 0.0)
        s += stride;
    const Coefficients k = SpeedCoefficients();
    while (s <= length) {
        // Starts from the evenly paced guess and refines it with up to 21 Newton steps, each
        // dividing the length error by the speed at t.
        double t = s / length;
        for (int i = 0; i < 21; ++i) {
            const double error = LengthAt(k, t) - s;
            if (std::abs(error) <= 1e-10)
                break;
            double speed = std::sqrt(std::abs(k.A * t * t + k.B * t + k.C));
            if (speed < 0.0001)
                speed = 1e-10;
            // Near a cusp the speed vanishes and a raw step may leave the curve.
            t = std::clamp(t - error / speed, 0.0, 1.0);
        }
        times.push_back(static_cast<float>(t));
        s += stride;
    }
    return times;
}

} // namespace lumbrix
