// Rotators: the fur ring on its base, where a touch turns the wheel, the snap to 22.5-degree marks
// on release, the return to a whole turn on restart, and load errors.

#include "tests/objects/devices/DeviceFixture.h"

#include "content/levels/LevelFileError.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Exceptions.h"

#include <box2d/box2d.h>

#include <cmath>

namespace lumbrix::test {
namespace {

using Phase = LevelHarness::TouchPhase;
// Single-precision pi; the strand angles and the whole-turn cases below are all derived from it.
constexpr float Pi = 3.1415927f;
constexpr float Step = RotatorBodyClip::AngleStep;
// 15 degrees and a little, in radians.
constexpr float SwayLimit = 0.27f;

// Each test writes its level into its own temporary folder and runs it through a harness that the
// fixture owns.
class RotatorTest : public ::testing::Test {
protected:
    // The old harness is dropped before the new one is made, so only one level runs at a time. One
    // frame is played so the level is built before the lookup, which gives null if the id is
    // missing or is not a rotator.
    std::shared_ptr<RotatorBodyClip> Open(const DeviceLevel& level, const std::string& id = "r1") {
        harness_.reset();
        harness_ = MakeHarness(level.Write(folder_.Path(), "level1083iPhone.xml"));
        Frames(1);
        return DeviceOf<RotatorBodyClip>(*harness_, id);
    }
    // Plays on from the current frame and returns the events logged on the way.
    std::vector<std::string> Frames(int32_t count) { return Play(*harness_, harness_->Frame() + count); }
    // A touch at level pixels, as the engine hands it over.
    tarvel2d::Touch TouchAt(tarvel2d::Vector2 pixels) {
        // Goes straight to the device rather than through the harness's touch queue, so a test can
        // call TouchBegan and see the answer in the same frame.
        tarvel2d::Touch touch;
        touch.SetPosition(harness_->ToScreen(pixels));
        return touch;
    }

    TempFolder folder_;
    std::unique_ptr<LevelHarness> harness_;
};

// At the default scale of 1 the base is 120 pixels wide and the fur ring has a radius of 60
// pixels.
TEST_F(RotatorTest, TheFurStands26StrandsRadiallyOnItsBaseAndTheRingMovesOnlyOnARealChange) {
    auto rotator = Open(DeviceLevel().Rotator("r1", 500, 300));
    ASSERT_NE(rotator, nullptr);
    EXPECT_EQ(harness_->BodyOf("r1")->GetType(), b2_kinematicBody);
    const auto& base = rotator->BaseSprite();
    ASSERT_TRUE(base);
    // The drawn width is the sprite's size times its scale. SetBaseWidth changes only the scale,
    // and the sprite keeps its aspect.
    EXPECT_NEAR(base->Size().X * base->ScaleX(), 120.0f, 1e-3f);
    EXPECT_NEAR(base->ScaleY(), base->ScaleX(), 1e-6f);
    rotator->SetBaseWidth(30.0f);
    EXPECT_NEAR(base->Size().X * base->ScaleX(), 30.0f, 1e-3f);

    const auto& fur = rotator->Fur();
    ASSERT_TRUE(fur);
    // There is one particle per strand, and both lists keep the same order, as the per-index
    // checks below show.
    ASSERT_EQ(fur->LiveParticles().size(), 26u);
    ASSERT_EQ(rotator->Strands().size(), 26u);
    EXPECT_EQ(fur->Parent(), rotator->Clip().get());
    EXPECT_NEAR(fur->AngleStep(), 2.0f * Pi / 26.0f, 1e-6f);
    for (std::size_t i : {0u, 1u, 7u, 13u, 25u}) {
        SCOPED_TRACE(i);
        // For example, i = 13 gives a = pi: the strand sits at (-60, 0) and its rotation is about
        // pi/2.
        const float a = static_cast<float>(i) * 2.0f * Pi / 26.0f;
        const auto& particle = fur->LiveParticles()[i];
        EXPECT_NEAR(particle->Position().X, 60.0f * std::cos(a), 1e-3f);
        EXPECT_NEAR(particle->Position().Y, 60.0f * std::sin(a), 1e-3f);
        // Radial, give or take the strand's sway of up to 15 degrees.
        EXPECT_NEAR(particle->Rotation(), a - Pi / 2.0f, SwayLimit);
        EXPECT_EQ(rotator->Strands()[i].StrandParticle(), particle);
        EXPECT_NEAR(rotator->Strands()[i].InitialAngle(), a, 1e-6f);
        EXPECT_FALSE(rotator->Strands()[i].IsBalloon());
    }
    // Once a turned wheel rests, its strands sway about where they were placed in its view.
    rotator->SetTargetAngle(1.0f);
    // The expected rotation leaves out the 1-radian turn, so the strands' rotation is measured
    // within the turned view.
    Frames(120);
    EXPECT_NEAR(fur->LiveParticles()[1]->Rotation(), 2.0f * Pi / 26.0f - Pi / 2.0f, SwayLimit);

    const auto& moved = fur->LiveParticles()[1];
    // 60.00005 differs from the current radius by a hair, so the moved particle stays put. A real
    // change to 26 puts it back on the ring at its own angle.
    moved->SetPosition({0.0f, 0.0f});
    fur->SetRadius(60.00005f);
    EXPECT_EQ(moved->Position(), tarvel2d::Vector2(0.0f, 0.0f));
    fur->SetRadius(26.0f);
    EXPECT_NEAR(moved->Position().X, 26.0f * std::cos(2.0f * Pi / 26.0f), 1e-3f);
    EXPECT_NEAR(moved->Position().Y, 26.0f * std::sin(2.0f * Pi / 26.0f), 1e-3f);
}

TEST_F(RotatorTest, ATouchTurnsTheWheelOnlyBetweenAThirdAndThreeUnitsOfItsCentreAtItsViewScale) {
    struct Case {
        float scale;
        float pixels;
        bool taken;
    };
    // At scale 1 the ring is 10 to 90 pixels from the centre; at scale 2, 20 to 180.
    for (const Case c : {Case{1, 9, false}, Case{1, 11, true}, Case{1, 89, true}, Case{1, 91, false},
                         Case{2, 19, false}, Case{2, 21, true}, Case{2, 179, true}, Case{2, 181, false}}) {
        SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.pixels));
        auto rotator = Open(DeviceLevel().Rotator("r1", 500, 300, c.scale));
        ASSERT_NE(rotator, nullptr);
        // (0.6, 0.8) is a unit vector, so the touch lies exactly c.pixels from the centre. For
        // example, 11 pixels gives (506.6, 308.8).
        tarvel2d::Touch touch = TouchAt({500.0f + c.pixels * 0.6f, 300.0f + c.pixels * 0.8f});
        EXPECT_EQ(rotator->TouchBegan(touch), c.taken);
        EXPECT_EQ(rotator->Touched(), c.taken);
        if (c.taken) {
            // The direction is the same in every case, so the grab angle is always atan2(0.8,
            // 0.6), about 0.927 radians.
            EXPECT_NEAR(rotator->GrabAngle(), std::atan2(0.8f, 0.6f), 1e-3f);
            tarvel2d::Touch other = TouchAt({500.0f + c.pixels * 0.6f, 300.0f + c.pixels * 0.8f});
            EXPECT_FALSE(rotator->TouchBegan(other)) << "a second finger";
            // Releases the grab before the next case resets the harness.
            rotator->TouchEnd(touch);
        }
    }
}

TEST_F(RotatorTest, AReleaseWithinAFifthOfAStepOfAMarkSnapsToItElseGoesOnInTheDragDirection) {
    struct Case {
        const char* name;
        float angle;
        float lastDelta;
        float expected;
    };
    // A fifth of a step is about 0.079. So 0.05 off a mark snaps to it, while 0.1 goes on to the
    // next mark in the sign of lastDelta. A lastDelta of 0 goes up, as "never moved" shows.
    for (const Case c :
         {Case{"0.05 past, turning up", Step + 0.05f, 0.01f, Step},
          Case{"0.1 past, turning up", Step + 0.1f, 0.01f, 2.0f * Step},
          Case{"0.05 short, turning up", Step - 0.05f, 0.01f, Step},
          Case{"0.1 past, turning down", Step + 0.1f, -0.01f, Step},
          Case{"0.1 below zero, turning down", -0.1f, -0.01f, -Step},
          Case{"0.1 below zero, turning up", -0.1f, 0.01f, 0.0f}, Case{"never moved", 0.1f, 0.0f, Step}}) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(RotatorBodyClip::SnapAngle(c.angle, c.lastDelta), c.expected, 1e-5f);
    }
}

TEST_F(RotatorTest, AFingerTurnsTheBodyWhichSettlesOnTheSnappedMarkAndTheHandleSpinsOnInItsDirection) {
    struct Case {
        float past;
        float expected;
        const char* event;
    };
    for (const Case c : {Case{0.05f, Step, "rotator r1 snapped 22.50"},
                         Case{0.1f, 2.0f * Step, "rotator r1 snapped 45.00"}}) {
        SCOPED_TRACE(c.past);
        auto rotator = Open(DeviceLevel().Rotator("r1", 500, 300));
        ASSERT_NE(rotator, nullptr);
        // Before any turn the handle's speed is the idle speed, yet its angle stays put.
        EXPECT_FLOAT_EQ(rotator->PointSpeed(), rotator->IdleSpeed());
        const float handle = rotator->PointAngle();
        Frames(5);
        EXPECT_FLOAT_EQ(rotator->PointAngle(), handle) << "a wheel never turned keeps its handle still";

        // Grab 45 pixels right of the centre and turn the finger by one step plus the excess.
        harness_->SetTouch(1, {545, 300}, Phase::Begin);
        Frames(1);
        ASSERT_TRUE(rotator->Touched());
        // The finger stays 45 pixels from the centre, inside the 10-to-90-pixel ring, and swings
        // from angle 0 to Step plus the excess.
        const float turn = Step + c.past;
        harness_->SetTouch(1, {500.0f + 45.0f * std::cos(turn), 300.0f + 45.0f * std::sin(turn)},
                           Phase::Move);
        Frames(20);
        EXPECT_NEAR(rotator->TargetAngle(), turn, 1e-3f);
        EXPECT_GT(rotator->LastDelta(), 0.0f);
        EXPECT_NEAR(harness_->BodyOf("r1")->GetAngle(), turn, 0.01f) << "followed at 20 times the gap";
        harness_->SetTouch(1, {500.0f + 45.0f * std::cos(turn), 300.0f + 45.0f * std::sin(turn)}, Phase::End);
        // The 60 frames after release give the body time to reach the mark. The single snap event
        // carries the mark in degrees.
        const std::vector<std::string> events = Frames(60);
        EXPECT_FALSE(rotator->Touched());
        const std::vector<std::string> snaps = Matching(events, "rotator r1 snapped");
        ASSERT_EQ(snaps.size(), 1u);
        EXPECT_TRUE(snaps[0].ends_with(c.event)) << snaps[0];
        EXPECT_NEAR(rotator->TargetAngle(), c.expected, 1e-5f);
        EXPECT_FLOAT_EQ(harness_->BodyOf("r1")->GetAngle(), c.expected) << "put on the mark once close";
        EXPECT_FLOAT_EQ(harness_->BodyOf("r1")->GetAngularVelocity(), 0.0f);
        const float before = rotator->PointAngle();
        Frames(1);
        // The drag was positive, so the handle's angle keeps growing after the wheel settles.
        EXPECT_GT(rotator->PointAngle(), before) << "spinning on the way the finger went";
    }
}

TEST_F(RotatorTest, ItsCircleAndHandleBreatheWhileFreeAndHoldSteadyWhileHeld) {
    auto rotator = Open(DeviceLevel().Rotator("r1", 500, 300));
    ASSERT_NE(rotator, nullptr);
    ASSERT_TRUE(rotator->Circle());
    ASSERT_TRUE(rotator->Point());
    EXPECT_EQ(rotator->Circle()->Parent(), rotator->Clip().get());
    EXPECT_NEAR(rotator->Point()->Position().Length(), RotatorBodyClip::HandleDistance, 1e-3f);
    // 2.5 s down to the low end, then 2.5 s back up.
    Frames(150);
    // At 150 frames, 2.5 seconds, both are at the low end: the circle at 80 and the handle at 30
    // out of 255.
    EXPECT_NEAR(rotator->Circle()->OpacityFloat(), 80.0f / 255.0f, 0.02f);
    EXPECT_NEAR(rotator->Point()->OpacityFloat(), 30.0f / 255.0f, 0.02f);
    Frames(150);
    EXPECT_NEAR(rotator->Circle()->OpacityFloat(), 200.0f / 255.0f, 0.02f);
    EXPECT_NEAR(rotator->Point()->OpacityFloat(), 150.0f / 255.0f, 0.02f);

    // Goes a quarter of the way into the next fall, so that the grab starts from a value between
    // the ends.
    Frames(75);
    harness_->SetTouch(1, {545, 300}, Phase::Begin);
    // After 60 held frames both are at 200 out of 255, and they stay there for as long as the
    // finger holds.
    Frames(60);
    ASSERT_TRUE(rotator->Touched());
    EXPECT_NEAR(rotator->Circle()->OpacityFloat(), 200.0f / 255.0f, 0.01f);
    EXPECT_NEAR(rotator->Point()->OpacityFloat(), 200.0f / 255.0f, 0.01f);
    Frames(120);
    EXPECT_NEAR(rotator->Circle()->OpacityFloat(), 200.0f / 255.0f, 0.01f) << "steady while held";
    harness_->SetTouch(1, {545, 300}, Phase::End);
    // A full 150 frames after release the circle is back at its low end.
    Frames(150);
    EXPECT_NEAR(rotator->Circle()->OpacityFloat(), 80.0f / 255.0f, 0.02f) << "breathing again";
}

TEST_F(RotatorTest, ARestartTurnsTheWheelBackToTheNearestWholeTurn) {
    struct Case {
        float angle;
        float expected;
    };
    // WholeTurn rounds to the nearest multiple of 2 pi. For example, 9.0 is about 1.43 turns and
    // goes to 2 pi, while -3.3 is about -0.53 turns and goes to -2 pi.
    for (const Case c : {Case{0.5f, 0.0f}, Case{3.0f, 0.0f}, Case{Pi, 2.0f * Pi}, Case{3.3f, 2.0f * Pi},
                         Case{-3.0f, 0.0f}, Case{-3.3f, -2.0f * Pi}, Case{9.0f, 2.0f * Pi}}) {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(RotatorBodyClip::WholeTurn(c.angle), c.expected, 1e-5f);
    }

    auto rotator = Open(DeviceLevel().Rotator("r1", 500, 300));
    ASSERT_NE(rotator, nullptr);
    // Nine steps are about 3.53 radians, past pi, so the nearest whole turn is 2 pi rather than 0.
    rotator->SetTargetAngle(9.0f * Step);
    Frames(100);
    EXPECT_FLOAT_EQ(harness_->BodyOf("r1")->GetAngle(), 9.0f * Step);
    rotator->Restart();
    // Restart sets the target at once, and the body follows it over the next frames.
    EXPECT_NEAR(rotator->TargetAngle(), 2.0f * Pi, 1e-5f);
    Frames(120);
    EXPECT_NEAR(harness_->BodyOf("r1")->GetAngle(), 2.0f * Pi, 1e-5f);
}

TEST_F(RotatorTest, ARotatorWithoutAViewOrItsScaleFailsTheLoadNamingTheFileTheItemAndTheKey) {
    // A scale of 0 makes the fixture leave out the scale point, so the rotator's config has no
    // scale key.
    const std::string file =
        DeviceLevel().Rotator("broken", 500, 300, 0.0f).Write(folder_.Path(), "level1083iPhone.xml");
    try {
        MakeHarness(file);
        ADD_FAILURE() << "loaded";
    } catch (const std::exception& error) {
        const std::string message = LevelFileError::Describe(error);
        EXPECT_NE(message.find("level1083iPhone.xml"), std::string::npos) << message;
        EXPECT_NE(message.find("broken"), std::string::npos) << message;
        EXPECT_NE(message.find("scale"), std::string::npos) << message;
    }
}

} // namespace
} // namespace lumbrix::test
