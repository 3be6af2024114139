// The ground's geometry: curve lengths and their inverse, the sampled outline, bad outlines, the
// ring, the pull limits and the grass walk along the surface.

#include "objects/plasticine/Bezier.h"
#include "objects/plasticine/OutlineTriangles.h"
#include "objects/plasticine/PlasticineGrass.h"
#include "objects/plasticine/PlasticineUtil.h"
#include "objects/plasticine/SurfaceCreator.h"
#include "tests/objects/plasticine/PlasticineFixture.h"

#include "engine/util/Exceptions.h"

#include <cmath>
#include <map>

namespace lumbrix::test {
namespace {

// Each case triangulates an outline, then checks that the index list comes in triples with at most
// n-2 triangles. For simple outlines, every triangle must wind like the outline and the halved
// areas must add up to the outline's area. For every case, no triangle may hold an Outside point,
// and some triangle must hold each Inside point.
TEST(OutlineTrianglesTest, CutsAnOutlineIntoTrianglesThatCoverItAndNothingElse) {
    using tarvel2d::Vector2;
    struct Case {
        const char* Name;
        std::vector<Vector2> Outline;
        // The triangles' area is the outline's, all wound as the outline.
        bool Simple;
        std::vector<Vector2> Outside;
        std::vector<Vector2> Inside;
    };
    // Five wide and four high, with two slots cut from the top down to y 1 (x 1 to 2 and x 3 to
    // 4). So (1.5, 2) and (3.5, 2) lie in the slots, and the shoelace area is 20 - 2·3 = 14.
    const std::vector<Vector2> comb = {{0, 4}, {1, 4}, {1, 1}, {2, 1}, {2, 4}, {3, 4}, {3, 1},
                                       {4, 1}, {4, 4}, {5, 4}, {5, 0}, {0, 0}};
    // The same shape traced the other way, so the winding check must follow whichever sign the
    // outline has.
    const std::vector<Vector2> reversed(comb.rbegin(), comb.rend());
    // A bowl whose rims fold back on themselves in small loops, as a sharp corner's segments do.
    const std::vector<Vector2> bowl = {{0, 10},     {1, 10.8f}, {0.8f, 10.75f}, {3, 9.5f},
                                       {5, 9},      {7, 9.5f},  {9.2f, 10.75f}, {9, 10.8f},
                                       {10, 10},    {10, 0},    {0, 0}};
    // The bow tie and the two-point outline have Simple false and no probe points, so for them
    // only the triple and count checks run. In the bowl, (5, 8.9) lies just 0.1 below the curve's
    // low point (5, 9), so the fill must reach right up to it.
    const std::vector<Case> cases = {
        {"comb, clockwise", comb, true, {{1.5f, 2}, {3.5f, 2}}, {{0.5f, 2}, {2.5f, 0.5f}}},
        {"comb, counter-clockwise", reversed, true, {{1.5f, 2}, {3.5f, 2}}, {{0.5f, 2}, {2.5f, 0.5f}}},
        {"straight runs and a repeated point",
         {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {3, 0}, {3, 2}, {1.5f, 2}, {0, 2}}, true, {}, {{1.5f, 1}}},
        {"a bowl with looped rims", bowl, false, {{5, 10.3f}, {2, 10.4f}, {8, 10.4f}}, {{5, 5}, {5, 8.9f}}},
        {"a bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {1, 3}}, false, {}, {}},
        {"too short", {{0, 0}, {1, 1}}, false, {}, {}},
    };
    for (const Case& c : cases) {
        // Indices into c.Outline, three per triangle.
        const std::vector<int32_t> triangles = OutlineTriangles::Triangulate(c.Outline);
        ASSERT_EQ(triangles.size() % 3, 0u) << c.Name;
        // Fewer than n-2 triangles are allowed. The ternary pins the bound at 0 below 3 points,
        // where size() - 2 would wrap as an unsigned value for 0 or 1 points.
        EXPECT_LE(triangles.size() / 3, c.Outline.size() < 3 ? 0u : c.Outline.size() - 2) << c.Name;
        std::vector<std::vector<Vector2>> drawn;
        float area = 0.0f;
        for (std::size_t t = 0; t < triangles.size(); t += 3) {
            drawn.push_back({c.Outline[static_cast<std::size_t>(triangles[t])],
                             c.Outline[static_cast<std::size_t>(triangles[t + 1])],
                             c.Outline[static_cast<std::size_t>(triangles[t + 2])]});
            // DoubleArea is signed, so a positive product below means the triangle and the outline
            // share a winding.
            const float twice = OutlineTriangles::DoubleArea(drawn.back());
            if (c.Simple) {
                EXPECT_GT(twice * OutlineTriangles::DoubleArea(c.Outline), 0.0f)
                    << c.Name << " wound as the outline";
            }
            // The absolute value keeps oppositely wound triangles of the non-simple cases from
            // cancelling. The sum is only compared for simple outlines.
            area += std::abs(twice) / 2.0f;
        }
        if (c.Simple) {
            // For the comb, the halved triangle areas must add up to 14 within 1e-4.
            EXPECT_NEAR(area, std::abs(OutlineTriangles::DoubleArea(c.Outline)) / 2.0f, 1e-4f) << c.Name;
        }
        // A point is in a triangle when the three signed areas it makes with the edges share a
        // sign. Either sign is accepted so both windings count, and zeros let edges and corners
        // count as covered.
        const auto covered = [&drawn](Vector2 p) {
            for (const std::vector<Vector2>& t : drawn) {
                const float a = OutlineTriangles::DoubleArea({t[0], t[1], p});
                const float b = OutlineTriangles::DoubleArea({t[1], t[2], p});
                // Named d because c is the case.
                const float d = OutlineTriangles::DoubleArea({t[2], t[0], p});
                if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0))
                    return true;
            }
            return false;
        };
        for (const Vector2 p : c.Outside)
            EXPECT_FALSE(covered(p)) << c.Name << " at " << p.X << ", " << p.Y;
        for (const Vector2 p : c.Inside)
            EXPECT_TRUE(covered(p)) << c.Name << " at " << p.X << ", " << p.Y;
    }
}

using tarvel2d::Vector2;

// Reference arc length of the quadratic curve from 0 to t1, using B'(t) = 2(1-t)(C-S) + 2t(E-C).
// Simpson's rule needs an even panel count, and 20000 is even.
double NumericLength(const Bezier& curve, double t1) {
    // Composite Simpson on the speed |B'(t)|.
    const int n = 20000;
    auto speed = [&](double t) {
        const double dx =
            2.0 * (1.0 - t) * (curve.Control.X - curve.Start.X) + 2.0 * t * (curve.End.X - curve.Control.X);
        const double dy =
            2.0 * (1.0 - t) * (curve.Control.Y - curve.Start.Y) + 2.0 * t * (curve.End.Y - curve.Control.Y);
        return std::sqrt(dx * dx + dy * dy);
    };
    const double h = t1 / n;
    double sum = speed(0.0) + speed(t1);
    for (int i = 1; i < n; ++i)
        sum += speed(i * h) * (i % 2 == 1 ? 4.0 : 2.0);
    return sum * h / 3.0;
}

// For each curve, Length and GetSegmentLength must match the Simpson reference. Then times taken a
// seventh of the length apart must land at arc lengths 0, 1/7, and so on up to 6/7.
TEST(PlasticineBezier, LengthsMatchNumericIntegrationAndTheInverseFindsEveryArcLength) {
    struct Case {
        const char* Name;
        Bezier Curve;
    };
    // In the there-and-back cusp the speed is |12t - 6|, which vanishes at t 0.5. So the length is
    // 1.5 out plus 1.5 back, 3 in all.
    const Case cases[] = {
        {"general", Bezier({0, 0}, {3, 4}, {7, -1})},
        {"straight (control at the middle)", Bezier({1, 1}, {3, 2}, {5, 3})},
        // Quadratic speed coefficient 6.4e-5, linear 0.032.
        {"linear speed", Bezier({0, 0}, {1, 0}, {2.004f, 0})},
        {"cusp (there and back)", Bezier({5, 5}, {2, 5}, {5, 5})},
        {"cusp off the middle", Bezier({0, 0}, {4, 0}, {1, 0})},
    };
    for (Case c : cases) {
        const double whole = NumericLength(c.Curve, 1.0);
        // The tolerance is absolute for curves shorter than 1 and relative for longer ones.
        EXPECT_NEAR(c.Curve.Length(), whole, 1e-4 * std::max(1.0, whole)) << c.Name;
        for (float t : {0.1f, 0.37f, 0.5f, 0.8f})
            EXPECT_NEAR(c.Curve.GetSegmentLength(t), NumericLength(c.Curve, t), 2e-4 * std::max(1.0, whole))
                << c.Name << " t " << t;

        // With the shift equal to the step, the k-th time must sit at arc length k·step.
        const float step = c.Curve.Length() / 7.0f;
        const std::vector<float> times = c.Curve.GetTimesSequenceWithStepStartShift(step, step);
        // Checked before indexing times[0..6]. A time at the full length may or may not appear, so
        // only seven are read.
        ASSERT_GE(times.size(), 7u) << c.Name;
        for (std::size_t k = 0; k < 7; ++k) {
            EXPECT_GE(times[k], 0.0f) << c.Name;
            EXPECT_LE(times[k], 1.0f) << c.Name;
            EXPECT_NEAR(c.Curve.GetSegmentLength(times[k]), step * static_cast<float>(k),
                        1e-3f * std::max(1.0, whole))
                << c.Name << " piece " << k;
        }
    }
    // The shift is taken modulo the step; a shift beyond the curve gives nothing.
    Bezier line({0, 0}, {5, 0}, {10, 0});
    // With the control at the middle, this line's arc length is exactly 10t. So 0.1 and 0.9 stand
    // for arc lengths 1 and 9.
    const std::vector<float> shifted = line.GetTimesSequenceWithStepStartShift(-4.0f, 5.0f);
    ASSERT_EQ(shifted.size(), 3u);
    EXPECT_NEAR(shifted[0], 0.1f, 1e-5f);
    EXPECT_NEAR(shifted[2], 0.9f, 1e-5f);
    EXPECT_TRUE(line.GetTimesSequenceWithStepStartShift(1.0f, 10.5f).empty());
}

// Every piece at most about the width, at least 3 per span, equal within a span, and the polyline
// closed on the midpoint of the last and first points.
void ExpectSampled(const std::vector<Vector2>& outline, const std::vector<Vector2>& v, const char* name) {
    // The 0.6 bound below is the width every caller here passes to GetVertices.
    ASSERT_GE(v.size(), 7u) << name;
    // Both ends must lie on this midpoint, which closes the polyline on itself.
    const Vector2 closing = (outline.back() + outline.front()) / 2.0f;
    EXPECT_LT(Vector2::Distance(v.front(), closing), 1e-5f) << name;
    EXPECT_LT(Vector2::Distance(v.back(), closing), 1e-5f) << name;
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        EXPECT_LE(Vector2::Distance(v[i], v[i + 1]), 0.6f + 1e-4f) << name << " piece " << i;
}

TEST(PlasticineOutline, SquaresStripsAndTwoPointLoopsAreCutIntoShortPieces) {
    const std::vector<Vector2> square = {{0, 4}, {4, 4}, {4, 0}, {0, 0}};
    const std::vector<Vector2> square4 = SurfaceCreator::GetVertices(square, 0.6f);
    ExpectSampled(square, square4, "square");
    // Four equal corner spans, at least 3 pieces each.
    EXPECT_EQ((square4.size() - 1) % 4, 0u);
    EXPECT_GE(square4.size() - 1, 12u);

    const std::vector<Vector2> pair = {{10, 10}, {11, 10}};
    const std::vector<Vector2> loop = SurfaceCreator::GetVertices(pair, 0.6f);
    ExpectSampled(pair, loop, "two points");
    // Two points make two spans, there and back, and each span gets at least 3 pieces.
    EXPECT_GE(loop.size() - 1, 6u) << "every span has 3 pieces however short";

    const std::vector<Vector2> strip = SurfaceCreator::GetVertices(StripOutline(), 0.6f);
    ExpectSampled(StripOutline(), strip, "strip");
    // The same 60 pieces as the fixture strip's 60 segments.
    EXPECT_EQ(strip.size() - 1, 60u);
    for (std::size_t i = 0; i < 21; ++i) {
        EXPECT_NEAR(strip[i].Y, 10.0f, 1e-5f) << i;
        // The top run starts on the closing midpoint (2, 10) and runs to x 14 in 21 pieces: 12/21
        // = 4/7 ≈ 0.571 each, under the 0.6 width.
        EXPECT_NEAR(strip[i + 1].X - strip[i].X, 4.0f / 7.0f, 1e-5f) << i;
    }
    // Three evenly spaced points in a line: the middle span is sampled as a straight line.
    const std::vector<Vector2> line = {{0, 0}, {3, 0}, {6, 0}, {6, -1}, {0, -1}};
    const std::vector<Vector2> straight = SurfaceCreator::GetVertices(line, 0.6f);
    for (const Vector2& p : straight)
        if (p.X > 1.6f && p.X < 4.4f && p.Y > -0.01f) {
            EXPECT_NEAR(p.Y, 0.0f, 1e-5f);
        }
}

// The outlines are empty, one point, two equal points, and five points with (2, 0) three times.
// Any exception other than InvalidDataException escapes and fails the test.
TEST(PlasticineOutline, OutlinesThatCannotBeCutFailNamingThePoints) {
    const std::vector<std::vector<Vector2>> bad = {
        {},
        {{1, 1}},
        {{1, 1}, {1, 1}},
        {{0, 0}, {2, 0}, {2, 0}, {2, 0}, {0, 2}},
    };
    for (const auto& outline : bad) {
        try {
            SurfaceCreator::GetVertices(outline, 0.6f);
            ADD_FAILURE() << outline.size() << " points were accepted";
        } catch (const tarvel2d::InvalidDataException& error) {
            EXPECT_NE(std::string(error.what()).find("`points`"), std::string::npos) << error.what();
        }
    }
}

class PlasticineLevelTest : public PlasticineTest {};

// The items are a config without points, points given as a dictionary, a single point, an array
// holding a non-point, and two equal points. If nothing throws, message stays empty and both
// checks fail.
TEST_F(PlasticineLevelTest, BadGroundItemsFailTheLoadNamingTheFileTheItemAndThePoints) {
    const std::string broken[] = {
        "<config __type__=\"NSMutableDictionary\" type=\"plasticine\" id=\"blob\" "
        "clipType=\"PlasticineBodyClip\"/>",
        "<points __type__=\"NSMutableDictionary\"/><config __type__=\"NSMutableDictionary\" "
        "type=\"plasticine\" id=\"blob\" clipType=\"PlasticineBodyClip\"/>",
        "<points __type__=\"NSMutableArray\"><__0 __type__=\"FlashPoint\" x=\"1\" y=\"1\"/></points><config "
        "__type__=\"NSMutableDictionary\" type=\"plasticine\" id=\"blob\" clipType=\"PlasticineBodyClip\"/>",
        "<points __type__=\"NSMutableArray\"><__0 __type__=\"NSMutableDictionary\"/><__1 "
        "__type__=\"FlashPoint\" x=\"1\" y=\"1\"/></points>"
        "<config __type__=\"NSMutableDictionary\" type=\"plasticine\" id=\"blob\" "
        "clipType=\"PlasticineBodyClip\"/>",
        "<points __type__=\"NSMutableArray\"><__0 __type__=\"FlashPoint\" x=\"1\" y=\"1\"/><__1 "
        "__type__=\"FlashPoint\" x=\"1\" y=\"1\"/></points><config __type__=\"NSMutableDictionary\" "
        "type=\"plasticine\" id=\"blob\" clipType=\"PlasticineBodyClip\"/>",
    };
    for (const std::string& item : broken) {
        std::string message;
        try {
            Open(PlasticineLevel().Raw(item));
        } catch (const std::exception& error) {
            message = error.what();
        }
        EXPECT_NE(message.find("blob"), std::string::npos) << item << "\n" << message;
        EXPECT_NE(message.find("points"), std::string::npos) << message;
    }
}

// The seam is the midpoint of the last and first points, (2, 5.5), so ring items lie on the
// upright x = 2 side both just after the head and at the end of the ring.
TEST_F(PlasticineLevelTest, TheRingIsClosedAndTheLeftmostItemIsTheFirstOfEqualXInRingOrder) {
    // The left side is straight and upright, with the ring's seam half way up it.
    Open(PlasticineLevel().Ground({{2, 7}, {2, 10}, {8, 10}, {8, 4}, {2, 4}}));
    const std::vector<PlasticineItem*> items = Items();
    const std::size_t n = items.size();
    ASSERT_GE(n, 15u);
    // SegmentCount must equal the number of items walked from the head.
    EXPECT_EQ(Ground()->SegmentCount(), static_cast<int32_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(items[i]->Next(), items[(i + 1) % n]);
        EXPECT_EQ(items[(i + 1) % n]->Previous(), items[i]);
        EXPECT_EQ(items[i]->Part().SegmentIndex(), static_cast<int32_t>(i));
        EXPECT_EQ(&items[i]->Part().Item(), items[i]);
        // Only the head is the first part.
        EXPECT_EQ(items[i]->Part().IsFirst(), i == 0);
    }
    float least = items[0]->RestPosition().X;
    for (PlasticineItem* item : items)
        least = std::min(least, item->RestPosition().X);
    std::size_t ties = 0;
    PlasticineItem* first = nullptr;
    for (PlasticineItem* item : items) {
        // Ties are counted with a tolerance for rounding. The pick on the next line uses exact
        // equality, which the minimum itself always meets.
        ties += item->RestPosition().X - least < 1e-5f ? 1 : 0;
        if (item->RestPosition().X == least && first == nullptr)
            first = item;
    }
    EXPECT_GE(ties, 2u);
    // LeftmostItem must be the earliest least-x item in ring order from the head, not just any of
    // the tied ones.
    EXPECT_EQ(&Ground()->LeftmostItem(), first);
}

// Top facing holds for |angle| up to 36° (π/5) and fails at 0.64. Upside down holds at π/2, at π
// and at -1.6, but not at 1.55, -π/2 or -1.5.
TEST_F(PlasticineLevelTest, SegmentsFaceUpOrHangUpsideDownByTheirAngleBothLimitsIncluded) {
    Open(PlasticineLevel().Ground(StripOutline()));
    struct Case {
        float Angle;
        bool TopFacing;
        bool UpsideDown;
    };
    const Case cases[] = {
        {0.0f, true, false},         {0.62831855f, true, false}, // 36 degrees: still grows grass
        {-0.62831855f, true, false}, {0.64f, false, false},
        {1.5707964f, false, true}, // 90 degrees: hangs overhead
        {1.55f, false, false},       {3.1415927f, false, true},
        {-1.5707964f, false, false}, // a wall facing right
        {-1.6f, false, true},        {-1.5f, false, false},
    };
    for (const Case& c : cases) {
        b2Body* body =
            PlasticineUtil::CreateSurfaceBodyWidthAnglePosition(Builder().World(), 0.6f, c.Angle, {5, 20});
        auto part = BodyClip::Make<PlasticinePartBodyClip>(&Builder(), body, Ground().get(), 0.6f, false);
        EXPECT_EQ(part->TopFacing(), c.TopFacing) << c.Angle;
        EXPECT_EQ(part->UpsideDown(), c.UpsideDown) << c.Angle;
        // Every part body must be kinematic, and each fixture must carry category 0x4.
        EXPECT_EQ(body->GetType(), b2_kinematicBody);
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
             fixture = fixture->GetNext())
            EXPECT_EQ(fixture->GetFilterData().categoryBits, 0x4);
        // Takes each case's body out of the world before the next one is built.
        part->RemoveBody();
    }
}

TEST_F(PlasticineLevelTest, PullLimitsAre40PixelsOut10In12SidewaysAndDiagonalsLoseTheirSidewaysExcess) {
    Open(PlasticineLevel().Ground(StripOutline()));
    // Pixel figures times px give world units, and world offsets divided by px give pixels back.
    const float px = Box2DConfig::DefaultConfig().Scale;
    struct Case {
        Vector2 Pull;     // pixels from rest, in the item's frame: x along, y outward
        Vector2 Expected; // pixels
    };
    const Case cases[] = {
        {{0, 60}, {0, 40}},
        {{0, 30}, {0, 30}},
        {{0, -30}, {0, -10}},
        {{0, -8}, {0, -8}},
        {{20, 0}, {12, 0}},
        {{-20, 0}, {-12, 0}},
        {{10, 0}, {10, 0}},
        {{20, 20}, {12, 20}},
        {{-30, 50}, {-12 * 40 / std::sqrt(12.0f * 12 + 50 * 50), 50 * 40 / std::sqrt(12.0f * 12 + 50 * 50)}},
        {{20, -20}, {12 * 10 / std::sqrt(12.0f * 12 + 20 * 20), -20 * 10 / std::sqrt(12.0f * 12 + 20 * 20)}},
    };
    const std::vector<PlasticineItem*> items = Items();
    // A top-facing item (its outward side up) and a hanging one (outward side down).
    for (PlasticineItem* item : {items[10], items[40]}) {
        // Both items lie level: their directions are exact, so a sideways pull has no outward part.
        auto exact = [](Vector2 v) { return Vector2(std::round(v.X), std::round(v.Y)); };
        const Vector2 along = exact(item->Part().Tangent());
        const Vector2 out = exact(item->Part().SurfaceNormal() / item->Part().SurfaceNormal().Length());
        for (Case c : cases) {
            // A pull exactly along a turned segment has an outward part of rounding noise, which
            // picks the inward or outward length limit; a hundredth of a pixel out decides it.
            if (c.Pull.Y == 0.0f)
                c.Pull.Y = c.Expected.Y = 0.01f;
            // The pull is built in the item's frame and mapped into world units around the rest
            // position.
            const Vector2 pull = (along * c.Pull.X + out * c.Pull.Y) * px;
            const Vector2 got =
                (item->GetTargetPoint(item->RestPosition() + pull) - item->RestPosition()) / px;
            // The result is projected back onto the item's axes to compare with the expected
            // limits.
            EXPECT_NEAR(Vector2::Dot(got, along), c.Expected.X, 1e-3f) << c.Pull.X << "," << c.Pull.Y;
            EXPECT_NEAR(Vector2::Dot(got, out), c.Expected.Y, 1e-3f) << c.Pull.X << "," << c.Pull.Y;
        }
    }
}

// Writes down what the grass of a segment hears.
class RecordingGrass : public PlasticineGrass {
public:
    // The map is keyed by segment index and keeps the last distance heard. The map must outlive
    // any touch sent to this grass.
    RecordingGrass(int32_t index, std::map<int32_t, float>& heard) : index_(index), heard_(heard) {}
    void Update(float) override {}
    void OnTouchWith(float distance, const std::shared_ptr<BodyClip>&) override { heard_[index_] = distance; }
    void ScareFlyes(float) override {}
    void KeepFliesClearOf(tarvel2d::Vector2, float) override {}

private:
    int32_t index_;
    std::map<int32_t, float>& heard_;
};

// Each item's grass records what it hears under its segment index, then one touch is sent through
// item 10.
TEST_F(PlasticineLevelTest, AContactReachesTheGrassWithin40PixelsAlongTheSurfaceWithSignedDistances) {
    Open(PlasticineLevel().Ground(StripOutline()));
    const std::vector<PlasticineItem*> items = Items();
    std::map<int32_t, float> heard;
    for (PlasticineItem* item : items)
        item->Part().SetGrass(std::make_shared<RecordingGrass>(item->Part().SegmentIndex(), heard));
    // Touching item 10 at 0.1 reaches two segments either side. Index 8 hears 0.1 + 2w ≈ 1.243,
    // and index 12 hears 0.1 - 2w ≈ -1.043, with w = 4/7.
    items[10]->UpdateTouchesBodyClipDistance(0.1f, Ground(), 1.3333334f);
    const float w = items[10]->Width();
    const std::map<int32_t, float> expected = {
        {8, 2 * w + 0.1f}, {9, w + 0.1f}, {10, 0.1f}, {11, 0.1f - w}, {12, 0.1f - 2 * w}};
    // Exactly five entries are required, so 7 and 13 must hear nothing.
    ASSERT_EQ(heard.size(), expected.size());
    for (const auto& [index, distance] : expected)
        EXPECT_NEAR(heard[index], distance, 1e-4f) << index;

    // Across the ring's seam the walk goes on.
    heard.clear();
    // From item 0 the walk wraps past the seam to 59 and 58 going back and reaches 1 going
    // forward.
    items[0]->UpdateTouchesBodyClipDistance(-0.2f, Ground(), 1.3333334f);
    EXPECT_EQ(heard.count(59), 1u);
    EXPECT_EQ(heard.count(58), 1u);
    EXPECT_EQ(heard.count(1), 1u);
    EXPECT_NEAR(heard[1], -0.2f - w, 1e-4f);
    // Only the sign is checked for 59, since it lies on the turning left end.
    EXPECT_GT(heard[59], 0.0f);
}

} // namespace
} // namespace lumbrix::test
