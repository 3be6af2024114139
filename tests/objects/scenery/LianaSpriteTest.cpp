// The liana strip: its pairs through the segment middles, the sample counts per span and the curve
// they give, and points that move after construction.

#include "objects/scenery/plants/LianaSprite.h"

#include "world/physics/Box2DConfig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumbrix::test {
namespace {

using tarvel2d::Vector2;

std::shared_ptr<LianaSprite> MakeLiana(std::shared_ptr<LianaPoints> points, float widthPixels = 4.0f) {
    return std::make_shared<LianaSprite>(points, tarvel2d::Color(50, 50, 50), widthPixels);
}

// Pixels to physics units.
Vector2 LianaUnits(float x, float y) {
    const float scale = Box2DConfig::DefaultConfig().Scale;
    return {x * scale, y * scale};
}

TEST(LianaSpriteTest, ThreePointsGiveEightPairsThreeSpansAndACurveThroughTheMiddles) {
    // 60 px then 40 px: the middle span is 30 + 20 = 50 px long, 50 / 8 = 6.25 -> 7 -> 8 samples.
    auto points = std::make_shared<LianaPoints>(
        std::vector<Vector2>{LianaUnits(0, 0), LianaUnits(60, 0), LianaUnits(60, 40)});
    auto liana = MakeLiana(points);
    ASSERT_EQ(liana->Steps(), (std::vector<int32_t>{2, 8, 2}));
    const std::vector<NeckPair>& pairs = liana->Pairs();
    ASSERT_EQ(pairs.size(), 8u);
    ASSERT_EQ(liana->FirstCurve().size(), 2u + 8u + 2u + 1u);
    ASSERT_EQ(liana->SecondCurve().size(), liana->FirstCurve().size());
    EXPECT_TRUE(liana->VerticesCreated());
    EXPECT_EQ(liana->NeckColor(), tarvel2d::Color(50, 50, 50));

    // The first pair is doubled at the start, 2 px either side of the first segment (left first).
    EXPECT_NEAR(pairs[0].First.X, 0.0f, 1e-3f);
    EXPECT_NEAR(pairs[0].First.Y, 2.0f, 1e-3f);
    EXPECT_NEAR(pairs[0].Second.Y, -2.0f, 1e-3f);
    EXPECT_EQ(pairs[1].First, pairs[0].First);
    // The first segment's middle, then the second point across the direction first -> third.
    EXPECT_NEAR(pairs[2].First.X, 30.0f, 1e-3f);
    EXPECT_NEAR(pairs[2].First.Y, 2.0f, 1e-3f);
    const float across = 2.0f / std::sqrt(60.0f * 60.0f + 40.0f * 40.0f);
    EXPECT_NEAR(pairs[3].First.X, 60.0f - 40.0f * across, 1e-3f);
    EXPECT_NEAR(pairs[3].First.Y, 60.0f * across, 1e-3f);
    // The end pair, doubled, lies across the last half-segment.
    EXPECT_NEAR(pairs[7].First.X, 58.0f, 1e-3f);
    EXPECT_NEAR(pairs[7].First.Y, 40.0f, 1e-3f);
    EXPECT_EQ(pairs[6].First, pairs[7].First);
    // The curve begins and ends exactly at the first and last point's edges.
    EXPECT_EQ(liana->FirstCurve().front(), pairs[0].First);
    EXPECT_EQ(liana->FirstCurve().back(), pairs[7].First);
}

TEST(LianaSpriteTest, SpanSampleCountsAreEvenAndAboutOnePerEightPixels) {
    struct Case {
        float first;  // pixels from point 0 to 1
        float second; // pixels from point 1 to 2
        int32_t k;
    };
    for (const Case& c : {Case{8.0f, 8.0f, 2}, Case{4.0f, 4.0f, 2}, Case{17.0f, 16.0f, 4},
                          Case{76.0f, 76.0f, 10}, Case{0.0f, 0.0f, 0}}) {
        SCOPED_TRACE(c.first);
        auto points = std::make_shared<LianaPoints>(
            std::vector<Vector2>{LianaUnits(0, 0), LianaUnits(c.first, 0), LianaUnits(c.first, c.second)});
        auto liana = MakeLiana(points);
        EXPECT_EQ(liana->Steps(), (std::vector<int32_t>{2, c.k, 2}));
        for (const Vector2& p : liana->FirstCurve())
            EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
    }
    auto two =
        MakeLiana(std::make_shared<LianaPoints>(std::vector<Vector2>{LianaUnits(0, 0), LianaUnits(0, 90)}));
    EXPECT_EQ(two->Steps(), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(two->Pairs().size(), 6u);
}

TEST(LianaSpriteTest, TheStripFollowsItsPointsAndKeepsItsShapeWhenTheyAreGone) {
    auto points = std::make_shared<LianaPoints>(
        std::vector<Vector2>{LianaUnits(0, 0), LianaUnits(0, -60), LianaUnits(0, -120)});
    auto liana = MakeLiana(points);
    points->MutablePoints()[1] = LianaUnits(20, -60);
    liana->Update(0.04f);
    EXPECT_NEAR(liana->Pairs()[3].First.X, 20.0f + 2.0f, 1e-3f);
    const std::vector<Vector2> before = liana->FirstCurve();
    points.reset();
    liana->Update(0.04f);
    EXPECT_EQ(liana->FirstCurve(), before);
}

} // namespace
} // namespace lumbrix::test
