// The ground's drawing: the pull-limit outline's fade, the colours of each style, the lit rim's
// angle test and mirrored light, and the rim glow of chapter index 5.

#include "tests/objects/plasticine/PlasticineFixture.h"

#include "objects/plasticine/NewFriendGroundBorder.h"
#include "objects/plasticine/PlasticineBorder.h"
#include "objects/plasticine/PlasticineConstants.h"
#include "objects/plasticine/PlasticineHighliteBorder.h"
#include "objects/plasticine/PlasticinePartHighlite.h"
#include "objects/plasticine/PlasticineSprite.h"
#include "objects/plasticine/PlasticineWideBorder.h"

#include "engine/scene/primitives/PrimitivesDrawing.h"
#include "engine/util/Maths.h"
#include "tests/support/RecordingRenderer.h"

#include <array>
#include <cmath>
#include <numbers>

namespace lumbrix::test {
namespace {

using tarvel2d::Color;
using tarvel2d::Vector2;
using Phase = LevelHarness::TouchPhase;

// Adds nothing to PlasticineTest; it only gives these drawing tests their own suite name under
// TEST_F.
class PlasticineDrawTest : public PlasticineTest {};

// Returns the name of the first listed subclass the outline border is, so the style table can
// compare plain strings; any other border type, subclass or not, reports the base name
// "PlasticineBorder".
std::string ClassNameOfBorder(const PlasticineBorder& border) {
    if (dynamic_cast<const NewFriendPlasticineBorder*>(&border) != nullptr)
        return "NewFriendPlasticineBorder";
    if (dynamic_cast<const GreenPlasticineBorder*>(&border) != nullptr)
        return "GreenPlasticineBorder";
    if (dynamic_cast<const BlackPlasticineBorder*>(&border) != nullptr)
        return "BlackPlasticineBorder";
    return "PlasticineBorder";
}

// Each moved frame raises the alpha by 5, so 20 moved frames reach 100. After that it holds at 102
// rather than going on to 105. Once moves stop, nothing changes for 120 frames, which is two
// seconds at 1/60 s, and then the alpha falls by 6 a frame.
TEST_F(PlasticineDrawTest, TheOutlineFadesInBy5AFrameWhileDraggedAndOutBy6TwoSecondsAfterTheLastMove) {
    Open(PlasticineLevel().Ground(StripOutline()));
    Frames(5);
    EXPECT_EQ(Ground()->OutBorder()->HighlightAlpha(), 0) << "no drag yet: the outline stays hidden";
    const Vector2 press = PressPoint(*Items()[10]);
    harness_->SetTouch(1, press, Phase::Begin);
    Frames(1);
    std::vector<int32_t> rising;
    for (int i = 0; i < 24; ++i) {
        // Alternating between 20 and 21 pixels makes every frame a real move, so the two-second
        // idle timer keeps restarting while the alpha rises.
        harness_->SetTouch(1, press + Vector2(0, static_cast<float>(i % 2 == 0 ? 20 : 21)), Phase::Move);
        Frames(1);
        rising.push_back(Ground()->OutBorder()->HighlightAlpha());
    }
    std::vector<int32_t> expected;
    for (int a = 5; a <= 100; a += 5)
        expected.push_back(a);
    // The four frames after 100 are expected at 102, not 105: the rise stops there.
    expected.insert(expected.end(), {102, 102, 102, 102});
    EXPECT_EQ(rising, expected);

    // Still held but not moved: 2 seconds at 1/60 s, then down by 6 a frame.
    std::vector<int32_t> falling;
    // 140 held frames cover the 120-frame wait, the 17 steps down from 96 to 0, and a few frames
    // at zero.
    for (int i = 0; i < 140; ++i) {
        Frames(1);
        falling.push_back(Ground()->OutBorder()->HighlightAlpha());
    }
    // Indices 119 to 136 take the last frame still at 102, then the 17 falling values 96, 90, ...,
    // 0: 18 values in all, matching the 18 in down.
    std::vector<int32_t> tail(falling.begin() + 119, falling.begin() + 137);
    std::vector<int32_t> down = {102};
    for (int a = 96; a >= 0; a -= 6)
        down.push_back(a);
    EXPECT_EQ(tail, down);
    // Frames 137 to 139 show the alpha stays at zero and does not wrap or go negative.
    EXPECT_EQ(falling.back(), 0);
    // The outline's centre colour carries the alpha; the outline lies 40 pixels above the surface.
    const PlasticineBorder& border = *Ground()->OutBorder();
    // Once faded out, the centre colour is grey 127 with alpha 0.
    EXPECT_EQ(border.ScaledCenterColor(), Color(127, 127, 127, 0));
    const float scale = Box2DConfig::DefaultConfig().Scale;
    // One matching curve point is enough; the || short-circuits, so later points are not tested
    // once one is found.
    bool above = false;
    for (const Vector2& p : border.Curve())
        above =
            above || (std::abs(p.X - 8.0f / scale) < 10.0f && std::abs(p.Y - (10.0f / scale + 40.0f)) < 0.5f);
    EXPECT_TRUE(above);
}

TEST_F(PlasticineDrawTest, EachStyleHasItsFillBandTopEdgeRimAndOutlineKind) {
    // One row per chapter index: fill colour, outer top-edge colour, whether a rim highlight
    // exists, and the outline's class name.
    struct Case {
        int32_t Chapter;
        Color Fill;
        Color EdgeOut;
        bool Rim;
        const char* Outline;
    };
    const Case cases[] = {
        {0, Color(0, 0, 0, 255), Color(0, 0, 0, 0), true, "PlasticineBorder"},
        {1, Color(0, 0, 0, 255), Color(26, 70, 99, 0), true, "BlackPlasticineBorder"},
        {3, Color(204, 204, 204, 255), Color(204, 204, 204, 0), true, "PlasticineBorder"},
        {4, Color(0, 0, 0, 255), Color(0, 0, 0, 0), false, "PlasticineBorder"},
        {5, Color(0, 0, 0, 255), Color(0, 0, 0, 0), false, "NewFriendPlasticineBorder"},
        {6, Color(0, 0, 0, 255), Color(0, 0, 0, 0), true, "GreenPlasticineBorder"},
    };
    for (const Case& c : cases) {
        // Each case opens a fresh level with its own chapter, so no state carries over between
        // styles.
        Open(PlasticineLevel().Ground(StripOutline()), 1.0f / 60.0f, c.Chapter);
        std::shared_ptr<PlasticineBodyClip> ground = Ground();
        const int32_t n = ground->SegmentCount();
        EXPECT_EQ(ground->FillSprite()->GetColor(), c.Fill) << c.Chapter;
        for (const tarvel2d::Vertex& v : ground->FillSprite()->Vertices())
            EXPECT_EQ(v.Color, c.Fill);
        const PlasticineWideBorder& wide = *ground->WideBorder();
        // The band holds 4 vertices per segment plus 2; a ring of 14 segments, for example, would
        // need 58.
        ASSERT_EQ(static_cast<int32_t>(const_cast<PlasticineWideBorder&>(wide).Band().size()), 4 * n + 2);
        // Only chapter 5 draws its wide border as a NewFriendGroundBorder.
        EXPECT_EQ(c.Chapter == 5, dynamic_cast<const NewFriendGroundBorder*>(&wide) != nullptr);
        EXPECT_EQ(ground->HighliteBorder() != nullptr, c.Rim) << c.Chapter;
        EXPECT_EQ(ClassNameOfBorder(*ground->OutBorder()), c.Outline) << c.Chapter;
        // The top edge fades to the style's clear colour before the rim is first refreshed, and after
        // it where a stretch is unlit; lit stretches fade to the light, clear (the black style's is
        // the same blue).
        std::vector<tarvel2d::Vertex>& top = const_cast<PlasticineWideBorder&>(wide).TopEdge();
        // Every odd vertex of the top edge is checked here, before any frame has run.
        for (std::size_t i = 1; i < top.size(); i += 2)
            EXPECT_EQ(top[i].Color, c.EdgeOut) << c.Chapter;
        Frames(2);
        std::size_t unlit = 0;
        for (PlasticineItem* item : Items()) {
            PlasticinePartHighlite* rim = item->Part().Highlite();
            const bool lit = rim != nullptr && rim->Lit();
            unlit += lit ? 0 : 1;
            // BorderVertexIndex + 3 selects this item's vertex in the top edge; after the frames,
            // a lit item's vertex carries the light's transparent colour and an unlit one keeps
            // the style's clear colour.
            const std::size_t i = static_cast<std::size_t>(item->Part().BorderVertexIndex());
            EXPECT_EQ(top[i + 3].Color, lit ? Level().Lighting().Light().LightTransparent : c.EdgeOut)
                << c.Chapter << " item " << item->Part().SegmentIndex();
        }
        // Chapters 1, 3 and 6 light every segment of the strip; each of the others leaves at least
        // one unlit, and chapters 4 and 5, which have no rim, leave all of them unlit.
        EXPECT_EQ(unlit == 0, c.Chapter == 1 || c.Chapter == 3 || c.Chapter == 6) << c.Chapter;
        if (c.Chapter == 1) {
            // In the black style the light's transparent colour equals its EdgeOut, so lit and
            // unlit stretches of the top edge look alike.
            EXPECT_EQ(Level().Lighting().Light().LightTransparent, Color(26, 70, 99, 0));
        }
        // The fill lies under the band, 15.625 pixels below each filled segment's surface.
        for (PlasticineItem* item : Items()) {
            const int32_t index = item->Part().FillVertexIndex();
            // A negative fill index marks a segment with no fill vertex, and it is skipped.
            if (index < 0)
                continue;
            const tarvel2d::Vector3 p =
                ground->FillSprite()->Vertices()[static_cast<std::size_t>(index)].Position;
            // The point below the surface, in the part's own frame, is divided by the scale so it
            // can be compared with the sprite's vertex positions.
            const Vector2 expected =
                item->Part().WorldPoint(0.0f, -0.10416666f) / Box2DConfig::DefaultConfig().Scale;
            EXPECT_NEAR(p.X, expected.X, 1e-3f);
            EXPECT_NEAR(p.Y, expected.Y, 1e-3f);
        }
    }
}

// Draws the ground's fill as the level does, into a recorder.
struct FillDrawing : PlasticineSprite {
    // Installs a recording renderer as the primitives target with an identity transform, draws the
    // fill, resets, then splits each recorded DrawTriangles index list into triples of vertex
    // positions with z dropped; a trailing incomplete triple is left out by the t + 2 < IndexCount
    // bound.
    static std::vector<std::array<Vector2, 3>> Triangles(PlasticineSprite& fill) {
        RecordingRenderer renderer;
        tarvel2d::DrawState state;
        state.ColorMode = tarvel2d::ColorMode::Primitive;
        state.BlendMode = tarvel2d::BlendMode::NonPremultiplied;
        tarvel2d::PrimitivesDrawing::Set(&renderer, tarvel2d::Matrix4x4::Identity(), state);
        (fill.*&FillDrawing::DrawPrimitives)();
        // Reset runs before the local renderer goes out of scope, so later drawing cannot reach
        // it.
        tarvel2d::PrimitivesDrawing::Reset();
        std::vector<std::array<Vector2, 3>> triangles;
        for (const RecordedCall& call : renderer.CallsOf(RecordedKind::DrawTriangles)) {
            for (int t = 0; t + 2 < call.IndexCount; t += 3) {
                std::array<Vector2, 3> triangle;
                for (int k = 0; k < 3; ++k) {
                    const std::size_t index = call.Indices[static_cast<std::size_t>(t + k)];
                    const tarvel2d::Vector3 p = call.Vertices[index].Position;
                    triangle[static_cast<std::size_t>(k)] = {p.X, p.Y};
                }
                triangles.push_back(triangle);
            }
        }
        return triangles;
    }
};

// Twice the signed area of triangle abc; it is positive when c lies to the left of a→b. For a =
// (0,0), b = (1,0), c = (0,1) it gives 1.
float FillCross(Vector2 a, Vector2 b, Vector2 c) {
    return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}

// A point counts as covered when all three edge cross products share a sign, so either winding
// works; zeros are accepted, so points on an edge count too.
bool FillCovers(const std::vector<std::array<Vector2, 3>>& triangles, Vector2 p) {
    for (const auto& t : triangles) {
        const float a = FillCross(t[0], t[1], p);
        const float b = FillCross(t[1], t[2], p);
        const float c = FillCross(t[2], t[0], p);
        if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0))
            return true;
    }
    return false;
}

// A ground with two deep, narrow notches, as a pit in one ground shape: the fill leaves both open
// and covers exactly the ground, not more; so it does once a bump is pulled up from its top.
TEST_F(PlasticineDrawTest, TheFillFollowsTheOutlineIntoDeepNotches) {
    // In physics units: a flat top at y = 10, two notches from x 8 to 11 and from 19 to 22 that
    // reach down to y = 2.5, and a bottom at y = 1 across a width of 30.
    const std::vector<Vector2> outline = {{0, 10},  {8, 10},  {8, 2.5f},  {11, 2.5f}, {11, 10},
                                          {19, 10}, {19, 2.5f}, {22, 2.5f}, {22, 10}, {30, 10},
                                          {30, 1},  {0, 1}};
    for (int32_t chapter : {0, 6}) {
        Open(PlasticineLevel().Ground(outline), 1.0f / 60.0f, chapter);
        Frames(2);
        std::shared_ptr<PlasticineBodyClip> ground = Ground();
        const float scale = Box2DConfig::DefaultConfig().Scale;
        // The drawn triangles, and whether they cover a point in physics units.
        std::vector<std::array<Vector2, 3>> drawn;
        // Points are given in physics units and divided by the scale to match the drawn vertex
        // positions.
        const auto covered = [&](Vector2 units) { return FillCovers(drawn, units / scale); };
        // Drawn area less the fill outline's: no triangle overlaps another or reaches outside.
        const auto excess = [&] {
            std::vector<Vector2> ring;
            for (const tarvel2d::Vertex& v : ground->FillSprite()->Vertices())
                ring.push_back({v.Position.X, v.Position.Y});
            float ringArea = 0.0f;
            for (std::size_t i = 0; i < ring.size(); ++i)
                ringArea += FillCross({0, 0}, ring[i], ring[(i + 1) % ring.size()]) / 2.0f;
            float drawnArea = 0.0f;
            for (const auto& t : drawn)
                drawnArea += std::abs(FillCross(t[0], t[1], t[2])) / 2.0f;
            return (drawnArea - std::abs(ringArea)) / std::abs(ringArea);
        };
        drawn = FillDrawing::Triangles(*ground->FillSprite());
        ASSERT_FALSE(drawn.empty()) << chapter;
        // x = 9.5 and 20.5 are the middles of the notches; y = 6 and 3.5 both lie above the notch
        // floors at 2.5.
        for (const Vector2 open :
             {Vector2(9.5f, 6), Vector2(9.5f, 3.5f), Vector2(20.5f, 6), Vector2(20.5f, 3.5f)})
            EXPECT_FALSE(covered(open)) << "chapter " << chapter << ": the notch at " << open.X << ", "
                                        << open.Y;
        // Points on the three top stretches, under each notch floor (y = 1.8 lies between 1 and
        // 2.5), and just under the top between the notches.
        for (const Vector2 solid : {Vector2(4, 6), Vector2(15, 6), Vector2(26, 6), Vector2(9.5f, 1.8f),
                                    Vector2(20.5f, 1.8f), Vector2(15, 9)})
            EXPECT_TRUE(covered(solid)) << "chapter " << chapter << ": the ground at " << solid.X << ", "
                                        << solid.Y;
        // Just above the flat top at y = 10: left open until the bump is pulled.
        EXPECT_FALSE(covered({15, 10.3f})) << "chapter " << chapter;
        EXPECT_NEAR(excess(), 0.0f, 1e-3f) << "chapter " << chapter;

        // A bump pulled up from the middle of the top between the notches.
        PlasticineItem* middle = nullptr;
        // Picks the item nearest (15, 10), the middle of the stretch between the notches; the
        // first item seeds the search.
        for (PlasticineItem* item : Items())
            if (!middle || Vector2::Distance(At(*item), {15, 10}) < Vector2::Distance(At(*middle), {15, 10}))
                middle = item;
        const Vector2 press = PressPoint(*middle);
        harness_->SetTouch(1, press, Phase::Begin);
        Frames(1);
        harness_->SetTouch(1, press + Vector2(0, 60), Phase::Move);
        Frames(90);
        // The bump must rise clear of y = 10.3 for the next check to mean anything.
        ASSERT_GT(At(*middle).Y, 10.5f) << "chapter " << chapter << ": the bump is up";
        drawn = FillDrawing::Triangles(*ground->FillSprite());
        EXPECT_TRUE(covered({15, 10.3f})) << "chapter " << chapter << ": the bump is filled";
        EXPECT_TRUE(covered({15, 6})) << "chapter " << chapter;
        EXPECT_FALSE(covered({9.5f, 6})) << "chapter " << chapter;
        EXPECT_NEAR(excess(), 0.0f, 1e-3f) << "chapter " << chapter << " with the bump";
        harness_->SetTouch(1, press + Vector2(0, 60), Phase::End);
        Frames(1);
    }
}

// Moves the light around item 10 at a distance of 50; lightAt takes an offset in radians from
// straight up, and 1.3463969 is the limit angle used throughout.
TEST_F(PlasticineDrawTest, ASegmentIsLitStrictlyWithin77DegreesOfTheLightAndMirroredLightIsAtLeastATenth) {
    for (int32_t chapter : {0, 3}) {
        Open(PlasticineLevel().Ground(StripOutline()), 1.0f / 60.0f, chapter);
        Frames(1);
        PlasticinePartHighlite& rim = *Items()[9]->Part().Highlite();
        // The rim of item 9 looks at item 10, flat on top.
        const Vector2 centre = At(*Items()[10]);
        auto lightAt = [&](float degreesOffUp) {
            const float a = std::numbers::pi_v<float> / 2.0f + degreesOffUp;
            Level().Lighting().SetLightPoint(centre + Vector2(std::cos(a), std::sin(a)) * 50.0f);
            // RefreshPositions recomputes the lit state and intensity directly, so no frame is
            // needed between placements.
            rim.RefreshPositions();
        };
        lightAt(0.0f);
        EXPECT_TRUE(rim.Lit());
        EXPECT_NEAR(rim.Intensity(), 1.2f, 1e-5f);
        // Inner edge 36 pixels deep under a squarely lit surface.
        EXPECT_NEAR(rim.Inner().Y, (centre.Y + 0.58333331f - 1.2f) / Box2DConfig::DefaultConfig().Scale,
                    1e-2f);
        lightAt(1.3463969f - 1e-3f);
        EXPECT_TRUE(rim.Lit());
        EXPECT_GT(rim.Intensity(), 0.0f);
        // Find a light exactly on the limit as the test computes it: unlit (or at least a tenth in
        // mirrored light).
        bool exact = false;
        // Steps float by float with nextafter across a ±2e-6 window, looking for an offset whose
        // angle, recomputed from the light point, equals the limit exactly; if none is found, the
        // exact case is not checked.
        for (float off = 1.3463969f - 2e-6f; off < 1.3463969f + 2e-6f && !exact;
             off = std::nextafter(off, 2.0f)) {
            lightAt(off);
            const Vector2 d = Level().Lighting().LightPoint() - centre;
            // The offset is recomputed from the stored light point because the cos/sin round trip
            // can shift it off the value that was requested.
            const float alpha =
                tarvel2d::Maths::SimplifyAngle(std::atan2(d.Y, d.X) - std::numbers::pi_v<float> / 2.0f,
                                               -std::numbers::pi_v<float>, 2.0f * std::numbers::pi_v<float>);
            exact = std::abs(alpha) == 1.3463969f;
        }
        if (exact) {
            // At the exact limit, chapter 3 stays lit at 0.1; chapter 0 is unlit with zero
            // intensity.
            EXPECT_EQ(rim.Lit(), chapter == 3) << chapter;
            EXPECT_EQ(rim.Intensity(), chapter == 3 ? 0.1f : 0.0f) << chapter;
        }
        lightAt(1.3463969f + 1e-3f);
        EXPECT_EQ(rim.Lit(), chapter == 3);
        EXPECT_EQ(rim.Intensity(), chapter == 3 ? 0.1f : 0.0f);
        // Facing away: mirrored in the white style, as lit as the mirror image.
        lightAt(std::numbers::pi_v<float> - 0.3f);
        const float away = rim.Intensity();
        lightAt(0.3f);
        const float toward = rim.Intensity();
        if (chapter == 3) {
            EXPECT_NEAR(away, toward, 1e-4f);
        } else {
            EXPECT_EQ(away, 0.0f);
        }
    }
}

// Calls the static StrokeColor and DropOff directly, with no level; the third and fourth arguments
// stay at 300 and 640 in every case.
TEST(PlasticineGlow, TheRimGlowIsBlackWithoutLightAndOrangeAtFullLightAboveTheDropOff) {
    struct Case {
        int32_t Strip;
        float Y;
        float Power;
        Color Expected;
    };
    // k = 234 / 255 for the outermost strip at full light: c = 1 - cos(k pi / 2).
    const float c0 = 1.0f - std::cos(234.0f / 255.0f * std::numbers::pi_v<float> / 2.0f);
    // Each channel is floored after scaling by c, then multiplied by t and truncated by the int
    // cast; at t = 0.5, for example, 221 becomes 110.
    auto full = [](float c, float t) {
        return Color(static_cast<int>(std::floor(254.0f * c) * t),
                     static_cast<int>(std::floor(127.0f * c) * t),
                     static_cast<int>(std::floor(40.0f * c) * t), 255);
    };
    const Case cases[] = {
        {0, 500.0f, 0.0f, Color(0, 0, 0, 255)},
        {9, 500.0f, 0.0f, Color(0, 0, 0, 255)},
        {0, 500.0f, 1.0f, full(c0, 1.0f)},
        {0, 10.0f, 1.0f, Color(0, 0, 0, 255)}, // below the drop-off band: black
        {0, 300.0f, 1.0f, full(c0, 0.5f)},     // in the middle of the band
    };
    // c0 = 1 − cos(0.9176 · π/2) ≈ 0.8709. Then 254 · 0.8709 ≈ 221.2, 127 · 0.8709 ≈ 110.6 and 40
    // · 0.8709 ≈ 34.8, which floor to 221, 110 and 34.
    EXPECT_EQ(full(c0, 1.0f), Color(221, 110, 34, 255));
    for (const Case& c : cases)
        EXPECT_EQ(NewFriendGroundBorder::StrokeColor(c.Strip, c.Y, 300.0f, 640.0f, c.Power), c.Expected)
            << c.Strip << " " << c.Y << " " << c.Power;
    // Exact float equalities with no tolerance: a negative second argument gives 0, and 280 and
    // 100 give 295 and 275.
    EXPECT_EQ(NewFriendGroundBorder::DropOff(300.0f, -5.0f), 0.0f);
    EXPECT_EQ(NewFriendGroundBorder::DropOff(300.0f, 280.0f), 295.0f);
    EXPECT_EQ(NewFriendGroundBorder::DropOff(300.0f, 100.0f), 275.0f);
}

} // namespace
} // namespace lumbrix::test
