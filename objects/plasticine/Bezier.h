#pragma once

#include "engine/util/Vector2.h"

#include <vector>

namespace lumbrix {

// A quadratic curve with its arc length in closed form, and the times at which it is cut into
// pieces of equal arc length.
class Bezier {
public:
    Bezier(tarvel2d::Vector2 start, tarvel2d::Vector2 control, tarvel2d::Vector2 end)
        : Start(start), Control(control), End(end) {}

    tarvel2d::Vector2 Start;
    tarvel2d::Vector2 Control;
    tarvel2d::Vector2 End;
    // -1 until the length is first asked for.
    float CachedLength = -1.0f;

    // The whole arc length, computed once.
    float Length();
    tarvel2d::Vector2 GetPointByTime(float t) const;
    // The arc length from time 0 to t.
    float GetSegmentLength(float t) const;
    // The times whose arc lengths are startShift, startShift + step, ... reduced into one period
    // (startShift taken modulo step) up to the whole length; empty when startShift is beyond it.
    std::vector<float> GetTimesSequenceWithStepStartShift(float step, float startShift);

private:
    struct Coefficients {
        double A;
        double B;
        double C;
    };
    // The speed is sqrt(A t² + B t + C).
    Coefficients SpeedCoefficients() const;
    static double LengthAt(const Coefficients& k, double t);
};

} // namespace lumbrix
