/*
 * Checks easing curves against known values to within 1e-5, and the rules the elastic curve
 * applies to its parameters. It also checks that EasingData objects come from a shared pool and
 * are not made without an easing function.
 */
#include "engine/tween/Cubic.h"
#include "engine/tween/EasingData.h"
#include "engine/tween/Elastic.h"

#include <gtest/gtest.h>

#include <functional>

namespace lumbrix::test {
namespace {

using namespace tarvel2d;

struct EaseCase {
    const char* Name;
    std::function<float(float)> Ease;
    float T;
    float Expected;
};

TEST(Easing, CurvesGiveTheirKnownValues) {
    // The cubic values match t³ for ease-in and 1 - (1 - t)³ for ease-out. For in-out they match
    // 4t³ below the midpoint and its mirror above: 0.25 gives 4 × 0.015625 = 0.0625, and 0.75
    // gives 1 - 0.0625 = 0.9375.
    const EaseCase cases[] = {
        {"cubic in", Cubic::EaseIn, 0.5f, 0.125f},      {"cubic in-out", Cubic::EaseInOut, 0.25f, 0.0625f},
        {"cubic in-out", Cubic::EaseInOut, 0.5f, 0.5f}, {"cubic in-out", Cubic::EaseInOut, 0.75f, 0.9375f},
        {"cubic out", Cubic::EaseOut, 0.5f, 0.875f},    {"elastic out", Elastic::EaseOut, 0.0f, 0.0f},
        {"elastic out", Elastic::EaseOut, 0.05f, 0.5f}, {"elastic out", Elastic::EaseOut, 0.1f, 1.0f},
        {"elastic out", Elastic::EaseOut, 0.2f, 1.25f}, {"elastic out", Elastic::EaseOut, 0.3f, 1.0f},
        {"elastic out", Elastic::EaseOut, 1.0f, 1.0f},  {"elastic in", Elastic::EaseIn, 0.0f, 0.0f},
        {"elastic in", Elastic::EaseIn, 0.8f, -0.25f},  {"elastic in", Elastic::EaseIn, 0.95f, 0.5f},
        {"elastic in", Elastic::EaseIn, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.Ease(c.T), c.Expected, 1e-5f) << c.Name << " at " << c.T;
    }
}

TEST(Easing, ElasticParametersFollowTheAmplitudeAndPeriodRules) {
    // Period 0 becomes 0.3; an amplitude below 1 becomes 1 with s = p / 4.
    EXPECT_NEAR(Elastic::EaseOutFunction(0.1f, 0.0f, 0.0f), Elastic::EaseOutFunction(0.1f, 1.0f, 0.3f),
                1e-6f);
    // Amplitude 2, period 0.4: s = 0.4 / (2 pi) x asin(0.5) = 1/30; at t = s the sine is 0.
    EXPECT_NEAR(Elastic::EaseOutFunction(1.0f / 30.0f, 2.0f, 0.4f), 1.0f, 1e-5f);
}

TEST(Easing, EasingDataIsPooledAndAbsentWithoutAFunction) {
    // An empty std::function gives null instead of an object.
    EXPECT_EQ(EasingData::NewOrNull({}), nullptr);
    EasingData* data = EasingData::NewOrNull(Cubic::EaseIn);
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->Ease(0.5f), 0.125f);
    EasingData::SharedPool().Free(data);
    // After Free, the next NewOrNull hands back the same object, now holding the new function.
    EXPECT_EQ(EasingData::NewOrNull(Cubic::EaseOut), data);
    EXPECT_FLOAT_EQ(data->Ease(0.5f), 0.875f);
    EasingData::SharedPool().Free(data);
}

} // namespace
} // namespace lumbrix::test
