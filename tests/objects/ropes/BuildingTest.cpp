// Rope building: the part-count rule, the chains each rope item becomes, where a rope hangs from,
// and the errors of bad rope items.

#include "tests/objects/ropes/RopesFixture.h"

#include "objects/ropes/TrampolineBandSegment.h"
#include "world/builder/RopeUtil.h"
#include "objects/ropes/TrampolineSnotProcessor.h"

#include <box2d/b2_distance_joint.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_revolute_joint.h>

#include <cfloat>
#include <cmath>

namespace lumbrix::test {
namespace {

using tarvel2d::Vector2;

TEST(RopeUtilTest, PartsAreTheQuotientRoundedUpWithAFloor) {
    struct Case {
        float Length, MaxPart;
        int MinParts, Parts;
        float PartLength;
    };
    // The 2.5 row gives 3.75, which rounds up to 4 and is then lifted to its floor of 5, so each
    // part is 0.5. The NAN row must come back as the floor with a part length of 0 rather than a
    // NaN. The zero part size row must fall back to the floor of 3 and share 5 units as 5/3.
    const Case cases[] = {
        {5.0f, 1.6f, 3, 4, 1.25f},       // 3.125 rounds up
        {0.0f, 1.6f, 3, 3, 0.0f},        // no span still gets the floor
        {0.1f, 1.6f, 3, 3, 0.1f / 3.0f}, // a short span too
        {3.2f + 2.0f, 1.6f, 3, 4, 1.3f}, // a variable rope's 60 pixels over 3.2
        {4.8f, 1.6f, 3, 3, 1.6f},        // exactly three parts
        {2.5f, 0.6666667f, 5, 5, 0.5f},  // a trampoline's second count
        {NAN, 1.6f, 3, 3, 0.0f},         // bad numbers give the floor, never a huge count
        {5.0f, 0.0f, 3, 3, 5.0f / 3.0f},
    };
    for (const Case& c : cases) {
        const RopeMetrics metrics =
            RopeUtil::GetRopeMetricsByLengthMaxPartSizeMinParts(c.Length, c.MaxPart, c.MinParts);
        EXPECT_EQ(metrics.PartsCount, c.Parts) << c.Length << " / " << c.MaxPart;
        EXPECT_NEAR(metrics.PartLength, c.PartLength, 1e-5f) << c.Length << " / " << c.MaxPart;
    }
}

// Reads the density of the body's first fixture only, so it must only be given bodies that carry a
// fixture.
float DensityOf(const b2Body* body) {
    return body->GetFixtureList()->GetDensity();
}

// The rope runs from y 20 down to y 15, 5 units, which the count rule above splits into four parts
// of 1.25 hung below a separate start body.
TEST_F(RopesTest, APlainRopeIsAChainOfSensorCirclesOnSoftLinksPinnedAtItsStart) {
    Open(RopeLevel().Rope("snot", {10, 20}, {10, 15}, {{"id", "rope"}, {"clipType", "TestRopeHolder"}}));
    std::shared_ptr<SnotData> rope = Rope("rope");
    ASSERT_NE(rope, nullptr);
    ASSERT_EQ(rope->Bodies.size(), 4u);
    EXPECT_NEAR(rope->Metrics.PartLength, 1.25f, 1e-5f);
    EXPECT_NEAR(rope->Length, 5.0f, 0.05f);
    b2Body* start = rope->StartBody();
    ASSERT_NE(start, nullptr);
    EXPECT_NEAR(DensityOf(start), 0.13f, 1e-6f);
    // The mask 0xFFF9 clears bits 0x2 and 0x4, so the start does not collide with the rope's own
    // category 0x2 or with bodies in category 0x4.
    EXPECT_EQ(start->GetFixtureList()->GetFilterData().categoryBits, 0x2);
    EXPECT_EQ(start->GetFixtureList()->GetFilterData().maskBits, 0xFFF9);
    EXPECT_EQ(rope->AnchorBody(), Builder().GroundBody()) << "nothing under the start: the ground body";

    // The start is held to the ground body by a revolute pin, so it can turn but not move, and the
    // two pinned bodies do not collide with each other.
    auto* pin = rope->StartJoint.As<b2RevoluteJoint>();
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->GetBodyA(), Builder().GroundBody());
    EXPECT_EQ(pin->GetBodyB(), start);
    EXPECT_FALSE(pin->GetCollideConnected());

    // Every part is a small sensor circle of radius 1/6 with density 0.13 and a linear damping of
    // 1, except the last, which is 1.7 times heavier at 0.221.
    for (std::size_t i = 0; i < rope->Bodies.size(); ++i) {
        b2Body* part = rope->Bodies[i];
        const b2Fixture* fixture = part->GetFixtureList();
        EXPECT_TRUE(fixture->IsSensor());
        EXPECT_NEAR(fixture->GetShape()->m_radius, 1.0f / 6.0f, 1e-6f);
        EXPECT_NEAR(DensityOf(part), i == 3 ? 0.221f : 0.13f, 1e-6f);
        EXPECT_FLOAT_EQ(part->GetLinearDamping(), 1.0f);
        // Joint i links part i to the body above it, which is the start for the first part. It is
        // a distance joint whose rest length equals the part length of 1.25, with no upper limit
        // and a positive stiffness, so the links stretch like springs.
        auto* link = rope->Joints[i].As<b2DistanceJoint>();
        ASSERT_NE(link, nullptr) << i;
        EXPECT_EQ(link->GetBodyA(), i == 0 ? start : rope->Bodies[i - 1]);
        EXPECT_EQ(link->GetBodyB(), part);
        EXPECT_NEAR(link->GetLength(), 1.25f, 1e-4f);
        EXPECT_EQ(link->GetMinLength(), b2_linearSlop) << "0, as Box2D keeps it";
        EXPECT_EQ(link->GetMaxLength(), FLT_MAX);
        EXPECT_GT(link->GetStiffness(), 0.0f);
    }
    EXPECT_EQ(rope->EndBody(), rope->Bodies.back());
}

// The strong rope spans 2 units and the bridge 2.5 units, and each comes out as three parts.
TEST_F(RopesTest, StrongRopesAndBridgesUseRevoluteLinksAndHeavierStarts) {
    Open(RopeLevel()
             .Rope("strongSnot", {5, 15}, {5, 13}, {{"id", "strong"}, {"clipType", "TestRopeHolder"}})
             .Rope("bridgeSnot", {10, 15}, {12.5f, 15}, {{"id", "bridge"}, {"clipType", "TestRopeHolder"}}));
    std::shared_ptr<SnotData> strong = Rope("strong");
    ASSERT_NE(strong, nullptr);
    const int n = static_cast<int>(strong->Bodies.size());
    ASSERT_EQ(n, 3);
    // The strong rope's start is far heavier at 10, and its parts taper from heavy to light: with
    // n = 3 the densities are 0.26, about 0.217 and about 0.173.
    EXPECT_NEAR(DensityOf(strong->StartBody()), 10.0f, 1e-5f);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(DensityOf(strong->Bodies[i]), 0.13f + 0.13f * static_cast<float>(n - i) / n, 1e-5f);
        // Unlike a plain rope, the strong rope's parts have no linear damping, and their revolute
        // links turn freely about each part's centre.
        EXPECT_EQ(strong->Bodies[i]->GetLinearDamping(), 0.0f);
        auto* link = strong->Joints[i].As<b2RevoluteJoint>();
        ASSERT_NE(link, nullptr);
        EXPECT_FALSE(link->IsLimitEnabled());
        EXPECT_NEAR(link->GetAnchorB().y, strong->Bodies[i]->GetPosition().y, 1e-4f)
            << "at the part's centre";
    }

    std::shared_ptr<SnotData> bridge = Rope("bridge");
    ASSERT_NE(bridge, nullptr);
    ASSERT_EQ(bridge->Bodies.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Bridge planks are solid boxes in the rope category 0x2, not sensors.
        const b2Fixture* plank = bridge->Bodies[i]->GetFixtureList();
        EXPECT_FALSE(plank->IsSensor());
        EXPECT_EQ(plank->GetFilterData().categoryBits, 0x2);
        // 10 pixels thick, spanning the part exactly.
        b2AABB box;
        plank->GetShape()->ComputeAABB(&box, bridge->Bodies[i]->GetTransform(), 0);
        // Box2D polygons carry a skin of b2_polygonRadius on each side. The box is therefore one
        // part length, 2.5 / 3, plus twice that skin wide, and 10 / 30 units plus the skin high.
        EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, 2.5f / 3.0f + 2 * b2_polygonRadius, 1e-3f);
        EXPECT_NEAR(box.upperBound.y - box.lowerBound.y, 10.0f / 30.0f + 2 * b2_polygonRadius, 1e-3f);
        auto* link = bridge->Joints[i].As<b2RevoluteJoint>();
        ASSERT_NE(link, nullptr);
        // A bridge link sits at the start of its plank: for i = 0, 1, 2 the expected anchor x is
        // 10, about 10.83 and about 11.67.
        EXPECT_NEAR(link->GetAnchorA().x, 10.0f + 2.5f / 3.0f * static_cast<float>(i), 1e-4f)
            << "at the part's start";
    }
}

// The straight span from y 18 to y 14.8 is 3.2 units, and variableSize 60 adds length, so the
// count rule sees 5.2 and gives 4 parts. The parts are still spaced along the 3.2 span, 0.8 down
// per step, so the last part lands on the end at 14.8.
TEST_F(RopesTest, AVariableRopeGetsPartsForItsExtraLengthAlongTheStraightSpan) {
    Open(RopeLevel().Rope("variableSnot", {10, 18}, {10, 14.8f},
                          {{"id", "rope"}, {"clipType", "TestRopeHolder"}, {"variableSize", "60"}}));
    std::shared_ptr<SnotData> rope = Rope("rope");
    ASSERT_NE(rope, nullptr);
    ASSERT_EQ(rope->Bodies.size(), 4u);
    EXPECT_NEAR(rope->Metrics.Step.Y, -0.8f, 1e-4f);
    EXPECT_NEAR(rope->Bodies.back()->GetPosition().y, 14.8f, 1e-3f);
}

// A 2.5 unit trampoline gives 5 parts by the second count in the table above, so one part sits in
// the middle. The band has no start body or start joint, and each body is wrapped in a band
// segment that points back at its trampoline.
TEST_F(RopesTest, ATrampolineHasAnOddBandPinnedAtBothEndsAndNoStartBody) {
    Open(RopeLevel().Rope("trampoline", {10, 10}, {12.5f, 10},
                          {{"id", "band"}, {"clipType", "TestRopeHolder"}}));
    std::shared_ptr<SnotData> band = Rope("band");
    ASSERT_NE(band, nullptr);
    ASSERT_EQ(band->Bodies.size(), 5u) << "4 would be even";
    EXPECT_EQ(band->StartBody(), nullptr);
    EXPECT_FALSE(band->StartJoint);
    ASSERT_EQ(band->Segments.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        auto segment = std::dynamic_pointer_cast<TrampolineBandSegment>(band->Segments[i]);
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->Body(), band->Bodies[i]);
        EXPECT_EQ(segment->Trampoline(), band);
        // Each band part is solid, not a sensor, and its turning is strongly damped at 20.
        EXPECT_FLOAT_EQ(band->Bodies[i]->GetAngularDamping(), 20.0f);
        EXPECT_FALSE(band->Bodies[i]->GetFixtureList()->IsSensor());
    }
    // Both ends hang on the ground body; the posts beside them are static circles.
    auto pinnedToGround = [&](const b2Body* part) {
        for (const b2JointEdge* edge = part->GetJointList(); edge != nullptr; edge = edge->next)
            if (edge->other == Builder().GroundBody() && edge->joint->GetType() == e_revoluteJoint)
                return true;
        return false;
    };
    EXPECT_TRUE(pinnedToGround(band->Bodies.front()));
    EXPECT_TRUE(pinnedToGround(band->Bodies.back()));
    // Part 2 is the middle of five and must hang only on its neighbours.
    EXPECT_FALSE(pinnedToGround(band->Bodies[2]));
    int posts = 0;
    // Counts every static circle in the whole world, so the two expected are the posts beside the
    // band's ends, and the level may hold no other static circle.
    for (b2Body* body = World().World().GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_staticBody && body->GetFixtureList() != nullptr &&
            body->GetFixtureList()->GetShape()->GetType() == b2Shape::e_circle)
            ++posts;
    EXPECT_EQ(posts, 2);
    // The links are soft zero-length springs.
    auto* link = band->Joints[2].As<b2DistanceJoint>();
    ASSERT_NE(link, nullptr);
    // Box2D keeps a distance joint's length at no less than b2_linearSlop, so that is what a link
    // built with zero length reports.
    EXPECT_NEAR(link->GetLength(), b2_linearSlop, 1e-6f);
}

// The wall is static, and the crate is dynamic over a larger static box at the same place; the
// third rope starts in open air. A start over both a static and a dynamic body must hang from the
// dynamic one.
TEST_F(RopesTest, ARopeHangsFromTheMovingBodyUnderItsStartElseFromTheGround) {
    Open(RopeLevel()
             .Box({10, 10}, 1, 1, {{"id", "wall"}})
             .Box({20, 10}, 1, 1, {{"id", "crate"}, {"dynamic", "true"}})
             .Box({20, 10}, 1.5f, 1.5f, {{"id", "under"}})
             .Rope("snot", {10, 10}, {10, 6}, {{"id", "onWall"}, {"clipType", "TestRopeHolder"}})
             .Rope("snot", {20, 10}, {20, 6}, {{"id", "onCrate"}, {"clipType", "TestRopeHolder"}})
             .Rope("snot", {30, 10}, {30, 6}, {{"id", "inAir"}, {"clipType", "TestRopeHolder"}}));
    EXPECT_EQ(Rope("onWall")->AnchorBody(), Body("wall"));
    EXPECT_EQ(Rope("onCrate")->AnchorBody(), Body("crate")) << "the dynamic body wins over the static one";
    EXPECT_EQ(Rope("inAir")->AnchorBody(), Builder().GroundBody());
    // The anchor point is the start in the anchor's frame.
    EXPECT_NEAR(Rope("onCrate")->LocalAnchor.X, 0.0f, 1e-5f);
}

// Each bad item must make Open throw, and the message must hold every listed part: the item's id
// in backticks plus the missing key or the reason. The cases are an end missing, an end that is
// only an empty dictionary, a variable rope without variableSize, and a bridge or trampoline whose
// start and end coincide.
TEST_F(RopesTest, BadRopeItemsFailNamingTheKeyOrTheItem) {
    struct Case {
        RopeLevel Level;
        std::vector<std::string> Parts;
    };
    const std::string start = RopeLevel::Point("start", {1, 1});
    Case cases[] = {
        {RopeLevel().Raw(start + RopeLevel::Config("snot", {{"id", "a"}}, "")), {"`a`", "end"}},
        {RopeLevel().Raw(RopeLevel::Point("start", {1, 1}) + "<end __type__=\"NSMutableDictionary\"/>" +
                         RopeLevel::Config("strongSnot", {{"id", "b"}}, "")),
         {"`b`", "end"}},
        {RopeLevel().Rope("variableSnot", {1, 5}, {1, 2}, {{"id", "c"}}), {"`c`", "variableSize"}},
        {RopeLevel().Rope("bridgeSnot", {3, 3}, {3, 3}, {{"id", "d"}}),
         {"`d`", "d has the same start and end"}},
        {RopeLevel().Rope("trampoline", {3, 3}, {3, 3}, {{"id", "e"}}),
         {"`e`", "e has the same start and end"}},
    };
    for (Case& c : cases) {
        // If Open does not throw, message stays empty and the assertion stops the test, labelled
        // with the case's id.
        std::string message;
        try {
            Open(c.Level);
        } catch (const std::exception& error) {
            message = error.what();
        }
        ASSERT_FALSE(message.empty()) << c.Parts[0];
        for (const std::string& part : c.Parts)
            EXPECT_NE(message.find(part), std::string::npos) << message;
    }
}

} // namespace
} // namespace lumbrix::test
