/*
 * Checks the 2D vector helpers (rotation, polar conversion, projection, stepping, signs,
 * perpendicular points, angles), the seeded random point in a box, quadratic Bezier sampling and
 * the scaled-size helper. Most vector results are gathered in a case table and compared per
 * component with a small tolerance, so each failure names its case.
 */
#include "engine/util/BezierUtil.h"
#include "engine/util/Exceptions.h"
#include "engine/util/ISizeNodeExtensions.h"
#include "engine/util/Maths.h"
#include "engine/util/VectorExtensions.h"
#include "engine/util/VectorUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace tarvel2d;

namespace {

// Compares each component within 1e-5 and prints the case name and actual vector, since exact
// equality on floats would fail on rounding.
void ExpectNear(Vector2 actual, Vector2 expected, const char* name) {
    EXPECT_NEAR(actual.X, expected.X, 1e-5f) << name << " " << actual;
    EXPECT_NEAR(actual.Y, expected.Y, 1e-5f) << name << " " << actual;
}

} // namespace

TEST(VectorUtil, VectorFunctions) {
    const float halfPi = std::numbers::pi_v<float> / 2.0f;
    struct Case {
        const char* name;
        Vector2 actual;
        Vector2 expected;
    };
    // The exact projection of (1, 1) onto (0.001, 0) is (0.001 / 1e-6) * (0.001, 0) = (1, 0), so
    // zero there shows a very short vector is treated as no direction. StepTo moves a distance
    // along the line: (3, 4) has length 5, so a step of 1 lands at (0.6, 0.8), and a step that
    // reaches or passes the target returns the target.
    const Case cases[] = {
        {"Rotate a quarter turn counter-clockwise", VectorUtil::Rotate({1, 0}, halfPi), {0, 1}},
        {"Rotate (1, 2) a half turn", VectorUtil::Rotate({1, 2}, 2 * halfPi), {-1, -2}},
        {"ToVector", VectorUtil::ToVector(2.0f, halfPi), {0, 2}},
        {"Projection onto a short vector is zero", VectorUtil::VectorProjection({1, 1}, {0.001f, 0}), {0, 0}},
        {"Projection", VectorUtil::VectorProjection({3, 4}, {2, 0}), {3, 0}},
        {"StepTo arrives", VectorUtil::StepTo({0, 0}, {0.5f, 0}, 1.0f), {0.5f, 0}},
        {"StepTo steps along the line", VectorUtil::StepTo({0, 0}, {3, 4}, 1.0f), {0.6f, 0.8f}},
        {"Extension StepTo arrives at exactly step", VectorExtensions::StepTo({0, 0}, {3, 4}, 5.0f), {3, 4}},
        {"Extension StepTo", VectorExtensions::StepTo({1, 1}, {1, 11}, 2.0f), {1, 3}},
        {"Abs", VectorExtensions::Abs({-2, 3}), {2, 3}},
        {"Signs", VectorExtensions::Signs({-2, 0}), {-1, 0}},
        {"Size", VectorExtensions::Size(Rectangle{5, 6, 7, 8}), {7, 8}},
    };
    for (const auto& c : cases)
        ExpectNear(c.actual, c.expected, c.name);

    // The two points sit half the length to either side of the origin, perpendicular to the
    // direction, with First on the counter-clockwise side.
    Pair<Vector2> ortho = VectorUtil::GetOrthoPoints({0, 0}, {1, 0}, 2.0f);
    ExpectNear(ortho.First, {0, 1}, "ortho first");
    ExpectNear(ortho.Second, {0, -1}, "ortho second");
    // The direction is normalised first: (0, -4) becomes (0, -1), whose counter-clockwise
    // perpendicular is (1, 0), and half of 4 gives (1, 1) plus and minus (2, 0).
    ortho = VectorUtil::GetOrthoPoints({1, 1}, {0, -4}, 4.0f);
    ExpectNear(ortho.First, {3, 1}, "ortho first, long direction");
    ExpectNear(ortho.Second, {-1, 1}, "ortho second, long direction");

    EXPECT_NEAR(VectorUtil::Atan2({-1, 0}), std::numbers::pi_v<float>, 1e-6f);
    EXPECT_NEAR(VectorExtensions::Atan2({0, -1}), -halfPi, 1e-6f);
    // A NaN component has no sign, and Signs reports that by throwing.
    EXPECT_THROW(VectorExtensions::Signs({std::numeric_limits<float>::quiet_NaN(), 1}), OverflowException);
}

TEST(VectorUtil, RandomDrawsXThenYInsideTheBox) {
    // Reseeding with the same value replays the sequence, so the two doubles drawn first are the
    // ones Random uses.
    Maths::Seed(3);
    double r1 = Maths::NextDouble();
    double r2 = Maths::NextDouble();
    Maths::Seed(3);
    Vector2 v = VectorUtil::Random({10, 20}, {20, 0});
    // X takes the first draw, 10 + (20 - 10) * r1, and Y the second, 20 + (0 - 20) * r2.
    EXPECT_FLOAT_EQ(v.X, 10 + 10 * static_cast<float>(r1));
    EXPECT_FLOAT_EQ(v.Y, 20 - 20 * static_cast<float>(r2));
}

TEST(BezierUtil, SamplesQuadraticCurves) {
    std::vector<Vector2> out;
    // Two segments with the end included give t = 0, 0.5 and 1; at 0.5 the weights 0.25, 0.5, 0.25
    // give (0 + 0.5 + 0.5, 0 + 1 + 0) = (1, 1).
    BezierUtil::GetBezierPoints({0, 0}, {1, 2}, {2, 0}, 2, true, out);
    ASSERT_EQ(out.size(), 3u);
    ExpectNear(out[0], {0, 0}, "start");
    ExpectNear(out[1], {1, 1}, "t = 0.5");
    ExpectNear(out[2], {2, 0}, "end");

    out.clear();
    // Zero segments without the end produce no points.
    BezierUtil::GetBezierPoints({0, 0}, {1, 2}, {2, 0}, 0, false, out);
    EXPECT_TRUE(out.empty());

    const std::vector<Vector2> five{{0, 0}, {1, 1}, {2, 0}, {3, -1}, {4, 0}};
    out.clear();
    // Five points form two spans sharing point 2; each span gives four samples and the final point
    // is added once, 4 + 4 + 1 = 9.
    BezierUtil::AddBezierPoints(out, five, 4);
    ASSERT_EQ(out.size(), 9u);
    ExpectNear(out[4], {2, 0}, "second span starts on the shared point");
    ExpectNear(out[8], {4, 0}, "last point");

    out.clear();
    // Per-span counts of 1 and 3 give 1 + 3 + 1 = 5 points, with the second span starting at index
    // 1.
    BezierUtil::AddBezierPoints(out, five, std::vector<int>{1, 3});
    ASSERT_EQ(out.size(), 5u);
    ExpectNear(out[1], {2, 0}, "second span's first sample");

    out.clear();
    const std::vector<Vector2> four{{0, 0}, {1, 1}, {2, 0}, {5, 5}};
    // Only points 0 to 2 form a span, giving 2 samples; the leftover fourth point is then added, 2
    // + 1 = 3.
    BezierUtil::AddBezierPoints(out, four, 2);
    ASSERT_EQ(out.size(), 3u);
    ExpectNear(out.back(), {5, 5}, "even count: the last point joined straight");

    // An empty point list has no first span and throws.
    EXPECT_THROW(BezierUtil::AddBezierPoints(out, {}, 2), IndexOutOfRangeException);
}

namespace {

struct SizedThing {
    Vector2 Size() const { return {10, 4}; }
    Vector2 ScaleVec() const { return {2, -0.5f}; }
};

} // namespace

TEST(ISizeNodeExtensions, ScalesTheSizeComponentByComponent) {
    // Size (10, 4) times ScaleVec (2, -0.5) component by component; the negative scale carries
    // into the size.
    EXPECT_EQ(ISizeNodeExtensions::ScaledSize(SizedThing{}), Vector2(20, -2));
}
