// Sticky bodies riding on what they touch, and the bouncer's decaying swing.

#include "tests/objects/devices/DeviceFixture.h"

#include "objects/devices/Bouncer.h"
#include "objects/devices/StickyBodyClip.h"

#include <box2d/box2d.h>

#include <cmath>

namespace lumbrix::test {
namespace {

using Phase = LevelHarness::TouchPhase;

TEST(StickyTest, AStickyBodyJoinsTheNearestBodyAndRidesWithItKeepingItsOffset) {
    TempFolder folder;
    // The sticky circle lies on the platform's top edge, 10 pixels right of its origin; the ball
    // lies within the searched square but farther from the circle than the platform's origin.
    auto harness = MakeHarness(DeviceLevel()
                                   .Device("DragableBodyClip", "d1", 300, 300)
                                   .Sticky("st", 310, 320)
                                   .Ball("ball", 332, 340, 5)
                                   .Sticky("alone", 800, 600)
                                   .Write(folder.Path(), "level1083iPhone.xml"));
    std::vector<std::string> events = Play(*harness, 2);
    auto sticky = DeviceOf<StickyBodyClip>(*harness, "st");
    ASSERT_NE(sticky, nullptr);
    EXPECT_TRUE(sticky->Joined());
    EXPECT_EQ(sticky->JoinedBody(), harness->BodyOf("d1"));
    EXPECT_EQ(Matching(events, "sticky st joined d1").size(), 1u);
    EXPECT_FALSE(harness->BodyOf("st")->IsSleepingAllowed());

    // Nothing near: it follows the ground and stays put.
    auto alone = DeviceOf<StickyBodyClip>(*harness, "alone");
    EXPECT_EQ(alone->JoinedBody(), harness->Level().Builder()->GroundBody());
    EXPECT_TRUE(Matching(events, "sticky alone").empty());

    harness->SetTouch(1, {300, 300}, Phase::Begin);
    Play(*harness, harness->Frame() + 1);
    harness->SetTouch(1, {360, 300}, Phase::Move);
    Play(*harness, harness->Frame() + 60);
    const b2Vec2 platform = harness->BodyOf("d1")->GetPosition();
    const b2Vec2 riding = harness->BodyOf("st")->GetPosition();
    EXPECT_NEAR(platform.x * 30.0f, 360.0f, 1.0f);
    EXPECT_NEAR((riding.x - platform.x) * 30.0f, 10.0f, 0.01f);
    EXPECT_NEAR((riding.y - platform.y) * 30.0f, 20.0f, 0.01f);
    const b2Vec2 still = harness->BodyOf("alone")->GetPosition();
    EXPECT_NEAR(still.x * 30.0f, 800.0f, 0.01f);
    EXPECT_NEAR(still.y * 30.0f, 600.0f, 0.01f);
}

TEST(BouncerTest, AStartedBouncerSwingsFromTheMiddleAndDecaysToRest) {
    Bouncer bouncer(2.0f, 1.0f, 10.0f);
    bouncer.Update(0.1f);
    EXPECT_FLOAT_EQ(bouncer.Value(), 0.0f); // not started: nothing moves
    EXPECT_FLOAT_EQ(bouncer.Amplitude(), 0.0f);

    bouncer.Start();
    EXPECT_FLOAT_EQ(bouncer.Amplitude(), 2.0f);
    EXPECT_NEAR(bouncer.Value(), 0.0f, 1e-5f);
    float largest = 0.0f;
    for (int i = 0; i < 10; ++i) {
        bouncer.Update(0.05f);
        largest = std::max(largest, std::abs(bouncer.Value()));
        EXPECT_LE(std::abs(bouncer.Value()), bouncer.Amplitude() + 1e-5f);
    }
    EXPECT_NEAR(bouncer.Amplitude(), 1.5f, 1e-4f);
    EXPECT_GT(largest, 1.0f);
    // It settles at exactly nothing, never past it.
    for (int i = 0; i < 100; ++i)
        bouncer.Update(0.05f);
    EXPECT_NEAR(bouncer.Amplitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(bouncer.Value(), 0.0f, 1e-4f);
    const float rest = bouncer.Value();
    bouncer.Update(0.05f);
    EXPECT_EQ(bouncer.Value(), rest);
    // A restart swings again from the full amplitude.
    bouncer.Start();
    EXPECT_FLOAT_EQ(bouncer.Amplitude(), 2.0f);
}

} // namespace
} // namespace lumbrix::test
