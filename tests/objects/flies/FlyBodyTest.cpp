// The fly creature: landing at home, scares by touch and by the hero, the pushes of a flight, the
// way home and the level's edge, and the cases that could divide by zero.

#include "tests/objects/flies/FlyFixture.h"

#include "engine/util/VectorUtil.h"
#include "level/LumbrixGame.h"
#include "objects/eyes/FlyEye.h"
#include "objects/flies/FlyBase.h"
#include "objects/flies/FlyController.h"
#include "objects/flies/FlyWings.h"
#include "objects/hero/HeroBodyClip.h"
#include "objects/particles/LevelParticles.h"
#include "objects/particles/Particle.h"
#include "objects/particles/ParticleSystem.h"

#include <cmath>
#include <functional>

namespace lumbrix::test {
namespace {

// Degrees per radian, 180 / pi.
constexpr float FlyTestDegrees = 57.29578f;

// Turns a vector's direction into degrees. For example, (1, 1) gives 45 and (0, -1) gives -90.
float AngleDegrees(tarvel2d::Vector2 v) {
    return tarvel2d::VectorUtil::Atan2(v) * FlyTestDegrees;
}

TEST_F(FlyTest, TheFlyReplacesItsViewHangsInTheAirAndLandsOnItsFirstUpdate) {
    FlyLevel level;
    level.Fly("f", 800, 400);
    Open(level);
    // A single frame is enough for the landing event, which this test expects on the fly's first
    // update.
    const std::vector<std::string> events = Frames(1);
    auto fly = FlyOf("f");
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(Matching(events, "fly f landed").size(), 1u);
    EXPECT_TRUE(fly->Landed());
    EXPECT_FALSE(fly->Flying());
    EXPECT_EQ(fly->Body()->GetGravityScale(), 0.0f);
    EXPECT_EQ(fly->Body()->GetLinearDamping(), 10.0f);
    // Its own body sprite in the level's content, with the eye and two wing pairs, the right one mirrored.
    ASSERT_TRUE(fly->Clip());
    EXPECT_EQ(fly->Clip()->Parent(), harness_->Level().ContentNode().get());
    EXPECT_EQ(fly->Eye()->Parent(), fly->Clip().get());
    // The wing pairs sit 8 pixels either side of the body and 2 up.
    EXPECT_EQ(fly->LeftWings()->Position(), tarvel2d::Vector2(-8.0f, 2.0f));
    EXPECT_EQ(fly->RightWings()->Position(), tarvel2d::Vector2(8.0f, 2.0f));
    EXPECT_EQ(fly->RightWings()->ScaleX(), -1.0f);

    // Hanging, not falling, and no second landing while it stays.
    const std::vector<std::string> later = Frames(120);
    EXPECT_TRUE(Matching(later, "fly f").empty());
    // Positions are in physics units of 30 pixels, so the fly placed at y = 400 px must still be
    // at 400 / 30 ≈ 13.333 after 120 frames.
    EXPECT_NEAR(fly->PositionVec().Y, 400.0f / 30.0f, 1e-3f);
}

TEST_F(FlyTest, ATouchScaresTheFlyWithoutTakingTheTouchAndItsWingsOpen) {
    auto fly = OpenFly();
    ASSERT_NE(fly, nullptr);
    // Plays one frame and begins touch 0 at pixel (800, 400) at its start.
    std::vector<std::string> events =
        Play(*harness_, harness_->Frame() + 1, {{harness_->Frame() + 1, [&] {
                                                     harness_->SetTouch(0, {800, 400}, Phase::Begin);
                                                 }}});
    EXPECT_EQ(Matching(events, "fly f scared").size(), 1u);
    EXPECT_TRUE(fly->Flying());
    EXPECT_FALSE(fly->Landed());
    // The scare lasts two seconds from now. The 0.05 tolerance allows for the frame that passed
    // since the touch.
    EXPECT_NEAR(fly->ScaredUntil(), harness_->Level().LevelTime() + 2.0f, 0.05f);
    EXPECT_EQ(fly->Body()->GetLinearDamping(), 0.7f);
    // A first push of 3 to 6 units per second, upward.
    const tarvel2d::Vector2 v = Velocity(*fly);
    EXPECT_GT(v.Length(), 2.5f);
    EXPECT_GT(v.Y, 0.0f);
    // A flight started by a scare is set to last at least about 30 seconds.
    EXPECT_GE(fly->FlightEnd(), harness_->Level().LevelTime() + 29.9f);
    // The touch is free: it went to no owner.
    EXPECT_TRUE(Matching(events, "owner f").empty());
    // The wings only show their flying state some frames after take-off, so 40 frames are played
    // first.
    Frames(40);
    EXPECT_TRUE(fly->LeftWings()->Flying());
    EXPECT_TRUE(fly->RightWings()->Flying());
}

TEST_F(FlyTest, TheHeroCloseByScaresTheFlyAtMostEveryTwoSecondsHoweverLongItStays) {
    FlyLevel level;
    level.Hero(400, 124);
    level.Fly("f", 1000, 400);
    Open(level);
    Frames(60);
    auto fly = FlyOf("f");
    ASSERT_NE(fly, nullptr);
    b2Body* hero = harness_->BodyOf("hero");
    ASSERT_NE(hero, nullptr);
    std::vector<float> scares;
    // The run is 420 frames. Each time a scare event appears, its level time is recorded.
    for (int i = 0; i < 420; ++i) {
        harness_->Step([&] {
            // Held 40 pixels above the hero's centre, within its 50-pixel reach.
            const b2Vec2 h = hero->GetPosition();
            // The fly is moved inside the step callback on every frame, so the hero stays within
            // reach for the whole run. 40 px is 40 / 30 units.
            Place(*fly, {h.x, h.y + 40.0f / 30.0f});
        });
        for (const std::string& event : harness_->TakeEvents())
            if (event.find("fly f scared") != std::string::npos)
                scares.push_back(harness_->Level().LevelTime());
    }
    // Over the run, a two-second cooldown allows three or four scares.
    ASSERT_GE(scares.size(), 3u);
    EXPECT_LE(scares.size(), 4u);
    for (std::size_t i = 1; i < scares.size(); ++i)
        EXPECT_GE(scares[i] - scares[i - 1], 2.0f) << i;
    // The second scare must come within 0.1 s after the cooldown lapses. The hero's staying nearby
    // must not delay it further.
    EXPECT_LE(scares[1] - scares[0], 2.1f);
}

// In this test, y grows upward, so y = 780 is the top and pushes downward, between -135° and -45°.
// The corners show the order. For example, (20, 780) is in both the left and top margins but gets
// the left push, between 0° and 45°. The case (49.9, 50.1) lies just inside the left margin and
// still gets the left range.
TEST_F(FlyTest, AtTheLevelsEdgeOnlyTheFirstMatchingPushOfTheMarginApplies) {
    auto fly = OpenFly();
    ASSERT_NE(fly, nullptr);
    // Pixels; the level is 1600 x 800. Left before right before top before bottom.
    struct Case {
        float X, Y, From, To;
    };
    const Case cases[] = {
        {20, 400, 0, 45},      {1580, 400, 135, 180}, {800, 780, -135, -45}, {800, 20, 45, 135},
        {20, 780, 0, 45},      {20, 20, 0, 45},       {1580, 780, 135, 180}, {1580, 20, 135, 180},
        {49.9f, 50.1f, 0, 45}, {800, 779, -135, -45},
    };
    for (const Case& c : cases) {
        // The push is drawn at random, so each place is tried five times to check the range rather
        // than one value.
        for (int draw = 0; draw < 5; ++draw) {
            SCOPED_TRACE(testing::Message() << c.X << "," << c.Y << " draw " << draw);
            Place(*fly, {c.X / 30.0f, c.Y / 30.0f});
            fly->CheckOutOfBorder();
            const tarvel2d::Vector2 v = Velocity(*fly);
            EXPECT_GE(v.Length(), 3.0f - 1e-3f);
            EXPECT_LE(v.Length(), 6.0f + 1e-3f);
            const float angle = AngleDegrees(v);
            EXPECT_GE(angle, c.From - 1e-3f);
            EXPECT_LT(angle, c.To + 1e-3f);
        }
    }
    // Inside the margin's frame: no push.
    Place(*fly, {800.0f / 30.0f, 400.0f / 30.0f});
    fly->CheckOutOfBorder();
    // At the level's centre, CheckOutOfBorder leaves the velocity at exactly zero.
    EXPECT_EQ(Velocity(*fly), tarvel2d::Vector2());
}

TEST_F(FlyTest, EndFlyStopsAndPushesHomeByNineTenthsOfTheWayPerSecondAndNotAtAllAtHome) {
    auto fly = OpenFly();
    ASSERT_NE(fly, nullptr);
    const tarvel2d::Vector2 home = fly->Home();

    fly->StartFly();
    ASSERT_TRUE(fly->Flying());
    Place(*fly, home + tarvel2d::Vector2(3.0f, -4.0f));
    fly->Body()->SetLinearVelocity({2.0f, 7.0f});
    // The old velocity (2, 7) is replaced, not added to. The fly is 3, -4 from home, so nine
    // tenths of the way back is (-2.7, 3.6).
    fly->EndFly();
    EXPECT_FALSE(fly->Flying());
    EXPECT_NEAR(Velocity(*fly).X, -2.7f, 1e-4f);
    EXPECT_NEAR(Velocity(*fly).Y, 3.6f, 1e-4f);

    fly->StartFly();
    Place(*fly, home);
    fly->Body()->SetLinearVelocity({2.0f, 7.0f});
    fly->EndFly();
    EXPECT_FALSE(fly->Flying());
    EXPECT_EQ(Velocity(*fly), tarvel2d::Vector2());
    // EndFly only stops the flight. The landing event and the damping of 10 follow on the next
    // frame.
    const std::vector<std::string> events = Frames(1);
    EXPECT_EQ(Matching(events, "fly f landed").size(), 1u);
    EXPECT_TRUE(fly->Landed());
    EXPECT_EQ(fly->Body()->GetLinearDamping(), 10.0f);
}

TEST_F(FlyTest, AScareOfAFlyingFlyPushesItStraightAwayAndRenewsItsLook) {
    auto fly = OpenFly();
    ASSERT_NE(fly, nullptr);
    fly->StartFly();
    const float flightEnd = fly->FlightEnd();
    // After 130 frames, the flight is still running, since it lasts about 30 seconds.
    Frames(130);
    Place(*fly, fly->Home());
    // Scared from below-left: pushed up-right along the line from the point.
    fly->Scare(fly->Home() - tarvel2d::Vector2(1.0f, 1.0f));
    EXPECT_TRUE(fly->Flying());
    // A scare during a flight renews ScaredUntil but leaves the flight's end where it was.
    EXPECT_EQ(fly->FlightEnd(), flightEnd);
    EXPECT_NEAR(fly->ScaredUntil(), harness_->Level().LevelTime() + 2.0f, 1e-4f);
    EXPECT_NEAR(AngleDegrees(Velocity(*fly)), 45.0f, 1e-2f);
    EXPECT_GE(Velocity(*fly).Length(), 3.0f - 1e-3f);
}

// Every case where a division or a direction could turn to NaN: each result is finite and as meant.
TEST_F(FlyTest, TheCasesThatCouldDivideByZeroGiveFiniteResults) {
    auto fly = OpenFly();
    ASSERT_NE(fly, nullptr);
    auto particle = harness_->Level().Particles().FlySystem->AddParticle();
    ASSERT_TRUE(particle);

    struct Case {
        const char* Name;
        std::function<std::vector<float>()> Run;
        std::vector<float> Expected;
    };
    // big and tiny are chosen so that their quotient, in either order, falls outside the range of
    // float.
    const float big = 3.0e38f;
    const float tiny = 1.0e-38f;
    const std::vector<Case> cases = {
        {"step on the target",
         [] {
             return std::vector<float>{FlyBase::StepLength({0, 0}, 0.5f)};
         },
         {0.0f}},
        {"step level with the target",
         [] {
             return std::vector<float>{FlyBase::StepLength({-7, 0}, 0.5f)};
         },
         {std::sqrt(1.25f)}},
        {"step level with the target at speed 0",
         [] {
             return std::vector<float>{FlyBase::StepLength({5, 0}, 0.0f)};
         },
         {1.0f}},
        {"step straight up",
         [] {
             return std::vector<float>{FlyBase::StepLength({0, 9}, 0.5f)};
         },
         {0.5f}},
        {"step across a tiny rise",
         [=] {
             return std::vector<float>{FlyBase::StepLength({big, tiny}, 2.0f)};
         },
         {std::sqrt(5.0f)}},
        {"step at speed 0 across a tiny rise",
         [=] {
             return std::vector<float>{FlyBase::StepLength({big, tiny}, 0.0f)};
         },
         {0.0f}},
        {"a fly on its target stays put",
         [&] {
             // The new FlyBase takes the particle's position as home. Its update must not move the
             // particle by a NaN or by any distance.
             FlyBase base(particle, 1.0f);
             base.Update(1.0f / 60.0f);
             return std::vector<float>{particle->Position().X - base.Home().X,
                                       particle->Position().Y - base.Home().Y};
         },
         {0.0f, 0.0f}},
        {"EndFly at home",
         [&] {
             fly->StartFly();
             Place(*fly, fly->Home());
             fly->EndFly();
             return std::vector<float>{Velocity(*fly).X, Velocity(*fly).Y};
         },
         {0.0f, 0.0f}},
        {"a scare from the fly's own place",
         [&] {
             fly->StartFly();
             Place(*fly, fly->Home());
             // The scare comes from the fly's own place, so there is no direction to push along.
             // The expected push is along angle 0: zero vertical and positive horizontal.
             fly->Scare(fly->Home());
             // Along angle 0: pushed straight right.
             return std::vector<float>{Velocity(*fly).Y, Velocity(*fly).X > 0.0f ? 1.0f : 0.0f};
         },
         {0.0f, 1.0f}},
        {"a grass fly without wind or grass",
         [&] {
             // Empty wind and grass functions: the target must stay over home, and the grass
             // height stays 0.
             FlyController controller({}, {}, particle, 1.0f);
             controller.Update(1.0f / 60.0f);
             const tarvel2d::Vector2 target = controller.ChooseTarget();
             return std::vector<float>{target.X - controller.Home().X, controller.BaseGrassY()};
         },
         {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<float> result = c.Run();
        ASSERT_EQ(result.size(), c.Expected.size());
        for (std::size_t i = 0; i < result.size(); ++i) {
            // The finiteness check comes first, because EXPECT_NEAR on NaN fails without showing
            // that a NaN was the cause.
            EXPECT_TRUE(std::isfinite(result[i])) << i;
            EXPECT_NEAR(result[i], c.Expected[i], 1e-5f) << i;
        }
    }
}

TEST_F(FlyTest, WithoutAHeroNothingScaresTheFlyAndItStaysLanded) {
    // This level has only the fly, at (200, 300), and no hero.
    auto fly = OpenFly(200, 300);
    ASSERT_NE(fly, nullptr);
    ASSERT_EQ(harness_->Level().Registry().One<HeroBodyClip>(), nullptr);
    // Up to just before its first take-off (7 s at the earliest).
    const std::vector<std::string> events = Frames(400);
    EXPECT_TRUE(Matching(events, "fly f scared").empty());
    EXPECT_TRUE(fly->Landed());
    // With no hero, no hero scare is ever scheduled, so NextHeroScare keeps its starting value of
    // 0.
    EXPECT_EQ(fly->NextHeroScare(), 0.0f);
}

} // namespace
} // namespace lumbrix::test
