/*
 * Tests the scalar helpers in Maths, the shared random generator and the code that draws from it.
 * Also covers path joining, rectangle conversion and hashing, and run-time type checks.
 * Maths::Seed resets a generator read by NextDouble, Next, RandomRange::Draw and
 * MathExtensions::RandomItem alike, so reseeding with the same value replays the same draws.
 */
#include "engine/util/Maths.h"
#include "engine/util/Exceptions.h"
#include "engine/util/MathExtensions.h"
#include "engine/util/PathUtil.h"
#include "engine/util/Point.h"
#include "engine/util/RandomRange.h"
#include "engine/util/Rectangle.h"
#include "engine/util/RectangleFloat.h"
#include "engine/util/ReflectionHelperExtensions.h"

#include <gtest/gtest.h>

#include <numbers>
#include <set>
#include <vector>

using namespace tarvel2d;

TEST(Maths, ScalarFunctions) {
    struct Case {
        const char* name;
        float actual;
        float expected;
    };
    const float twoPi = 2.0f * std::numbers::pi_v<float>;
    // StepTo moves by at most the step and stops on the target. Round goes to the nearest
    // multiple, with halves toward positive infinity, so -2.5 gives 0. SimplifyAngle shifts by
    // whole periods: 7 - 2π is 0.716815 and -0.5 + 2π is 5.783185. EaseInOut's second argument
    // scales the output.
    const Case cases[] = {
        {"StepTo up", Maths::StepTo(0.0f, 1.0f, 0.3f), 0.3f},
        {"StepTo arrives", Maths::StepTo(0.9f, 1.0f, 0.3f), 1.0f},
        {"StepTo down", Maths::StepTo(1.0f, 0.0f, 0.3f), 0.7f},
        {"ModPositive negative", Maths::ModPositive(-1.0f, 360.0f), 359.0f},
        {"ModPositive above", Maths::ModPositive(725.0f, 360.0f), 5.0f},
        {"Round down", Maths::Round(7.0f, 5.0f), 5.0f},
        {"Round half goes up", Maths::Round(7.5f, 5.0f), 10.0f},
        {"Round negative", Maths::Round(-3.0f, 5.0f), -5.0f},
        {"Round negative half", Maths::Round(-2.5f, 5.0f), 0.0f},
        {"SimplifyAngle above", Maths::SimplifyAngle(7.0f, 0.0f, twoPi), 0.716815f},
        {"SimplifyAngle below", Maths::SimplifyAngle(-0.5f, 0.0f, twoPi), 5.783185f},
        {"SimplifyAngle around a reference",
         Maths::SimplifyAngle(0.0f, 3.0f - std::numbers::pi_v<float>, twoPi), 0.0f},
        {"SimplifyAngle lands on the reference", Maths::SimplifyAngle(-twoPi, 0.0f, twoPi), 0.0f},
        {"EaseInOut start", Maths::EaseInOut(0.0f, 2.0f), 0.0f},
        {"EaseInOut middle", Maths::EaseInOut(0.5f, 2.0f), 1.0f},
        {"EaseInOut end", Maths::EaseInOut(1.0f, 2.0f), 2.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.actual, c.expected, 1e-5f) << c.name;
}

TEST(Maths, SharedGeneratorRepeatsAfterReseedingAndStaysInRange) {
    Maths::Seed(42);
    std::vector<double> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(Maths::NextDouble());
    Maths::Seed(42);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Maths::NextDouble(), first[i]);

    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        double u = Maths::NextDouble();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        int n = Maths::Next(3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        seen.insert(n);
    }
    // Over 1000 draws of Next(3), each of 0, 1 and 2 should turn up.
    EXPECT_EQ(seen.size(), 3u);
    // A bound of 0 or 1 leaves only 0, and a negative bound throws.
    EXPECT_EQ(Maths::Next(0), 0);
    EXPECT_EQ(Maths::Next(1), 0);
    EXPECT_THROW(Maths::Next(-1), ArgumentOutOfRangeException);
}

TEST(Maths, RandomRangeAndRandomItemDrawFromTheSharedGenerator) {
    Maths::Seed(7);
    double u = Maths::NextDouble();
    Maths::Seed(7);
    RandomRange range{10.0f, 4.0f};
    // Draw maps a uniform u in [0,1) to 10 + 4·(2u − 1), so every value falls in [6,14), and a
    // zero spread always gives the center.
    EXPECT_FLOAT_EQ(range.Draw(), 10.0f + 4.0f * (2.0f * static_cast<float>(u) - 1.0f));
    for (int i = 0; i < 200; ++i) {
        float v = range.Draw();
        ASSERT_GE(v, 6.0f);
        ASSERT_LT(v, 14.0f);
    }
    EXPECT_EQ((RandomRange{3.0f, 0.0f}).Draw(), 3.0f);

    std::vector<int> items{4, 5, 6};
    Maths::Seed(9);
    // RandomItem picks by Next(count) from the same generator, so after reseeding it chooses this
    // index.
    int expected = items[static_cast<std::size_t>(Maths::Next(3))];
    Maths::Seed(9);
    EXPECT_EQ(MathExtensions::RandomItem(items), expected);
    EXPECT_THROW(MathExtensions::RandomItem(std::vector<int>{}), IndexOutOfRangeException);
}

TEST(PathUtil, CombinesParts) {
    struct Case {
        std::string actual;
        std::string expected;
    };
    // Empty parts are skipped and a trailing separator is not doubled. A rooted part discards
    // everything before it, and passing no parts throws.
    const Case cases[] = {
        {PathUtil::Combine("Assets/Content", "Graphics", "menu.json"), "Assets/Content/Graphics/menu.json"},
        {PathUtil::Combine("root/", "file"), "root/file"},
        {PathUtil::Combine("root", "", "file"), "root/file"},
        {PathUtil::Combine("", "file"), "file"},
        {PathUtil::Combine("root", "/abs", "file"), "/abs/file"},
        {PathUtil::Combine("only"), "only"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
    EXPECT_THROW(PathUtil::Combine({}), IndexOutOfRangeException);
}

TEST(Rectangles, ConvertCompareAndScale) {
    Rectangle r{1, 2, 3, 4};
    EXPECT_EQ(r, (Rectangle{1, 2, 3, 4}));
    EXPECT_NE(r, (Rectangle{1, 2, 4, 3}));
    EXPECT_EQ(r.GetHashCode(), (Rectangle{1, 2, 3, 4}).GetHashCode());
    EXPECT_NE(r.GetHashCode(), (Rectangle{1, 2, 4, 3}).GetHashCode());
    // Conversion to RectangleFloat is implicit, and scaling multiplies position and size alike.
    RectangleFloat f = r;
    EXPECT_EQ(f * 0.5f, (RectangleFloat{0.5f, 1.0f, 1.5f, 2.0f}));
    Vector2 v = Point{-3, 8};
    EXPECT_EQ(v, Vector2(-3.0f, 8.0f));
}

namespace {

struct Shape {
    virtual ~Shape() = default;
};
struct Circle : Shape {};

} // namespace

TEST(ReflectionHelper, IsInstanceOfTypeFollowsTheRunTimeType) {
    Circle circle;
    Shape shape;
    const Shape* asShape = &circle;
    // The check follows the object's dynamic type through a base pointer. A null pointer throws
    // rather than returning false.
    EXPECT_TRUE(ReflectionHelperExtensions::IsInstanceOfType<Circle>(asShape));
    EXPECT_TRUE(ReflectionHelperExtensions::IsInstanceOfType<Shape>(asShape));
    EXPECT_FALSE(ReflectionHelperExtensions::IsInstanceOfType<Circle>(&shape));
    EXPECT_THROW(ReflectionHelperExtensions::IsInstanceOfType<Circle>(static_cast<const Shape*>(nullptr)),
                 ArgumentNullException);
}
