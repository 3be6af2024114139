// The hero on running levels built from level files: its respawn, sleep and breath, borders, speed
// caps, deaths from the fall, from spikes and from a flower (the last two started inside the step),
// restarts during a pending death, completion, and the derived hero's own branches.

#include "tests/objects/hero/HeroFixture.h"

#include "world/builder/LevelBuilderBase.h"
#include "objects/eyes/HeroEye.h"
#include "objects/hero/BlackTail.h"
#include "objects/hero/HeroExplosion.h"
#include "objects/hero/HeroTail.h"
#include "objects/particles/Explosion.h"
#include "objects/particles/Portal.h"

#include <cmath>

namespace lumbrix::test {
namespace {

using Actions = std::map<int32_t, std::function<void()>>;

// Each test opens a level into a fresh harness. Hero() and Body() look up the single HeroBodyClip
// on every call, so after another Open they follow the new level. The test classes and the hero
// classes stay registered as long as the fixture lives.
class HeroTest : public ::testing::Test {
protected:
    void Open(const std::string& file, std::optional<int32_t> chapter = std::nullopt) {
        // The old harness is destroyed before the new one is made, so two levels never exist at
        // once.
        harness.reset();
        harness = MakeHarness(file, kHeroFrame, chapter);
    }
    LumbrixGame& Level() { return harness->Level(); }
    // The lookup is dereferenced without a check; a test that may have no hero asserts on One()
    // first.
    HeroBodyClip& Hero() { return *Level().Registry().One<HeroBodyClip>(); }
    b2Body& Body() { return *Hero().Body(); }
    // Plays until the hero has played for a few frames.
    void UntilPlaying() {
        // The hero stays static until it appears, so this waits for a dynamic body. The frame-200
        // cap stops a level whose hero never appears from looping forever. Ten more steps follow,
        // and the events are dropped so later checks see only their own.
        while (Body().GetType() != b2_dynamicBody && harness->Frame() < 200)
            harness->Step();
        for (int i = 0; i < 10; ++i)
            harness->Step();
        harness->TakeEvents();
    }
    void Place(tarvel2d::Vector2 position) {
        PhysicsWorld::Of(&Body()).SetTransform(&Body(), position, 0.0f, true);
    }
    // A level of 1066 x 640 pixels with a floor, the hero box at (x, y) and the extra boxes.
    std::string HeroLevel(float x, float y, const std::string& heroClass = "HeroBodyClip",
                          const std::function<void(LevelXml&)>& extra = {}) {
        // 17.7667 is 533 / 30, the middle of the 1066-pixel width at 30 pixels a unit, which is
        // the scale the border test checks through LevelSize.
        LevelXml xml(1066, 640);
        xml.Box(17.7667f, 1.0f, 17.7667f, 1.0f, {{"id", "floor"}});
        xml.Box(x, y, 0.8f, 0.8f, {{"id", "hero"}, {"dynamic", "true"}, {"clipType", heroClass}});
        if (extra)
            extra(xml);
        // Every level of this fixture is written to the same file name inside the temporary
        // folder.
        return xml.Write(folder.Path(), "level45iPhone.xml");
    }

    TempFolder folder;
    TestClasses classes;
    HeroClasses heroClasses;
    std::unique_ptr<LevelHarness> harness;
};

TEST_F(HeroTest, TheHeroWaitsHiddenThenAppearsThroughItsPortalAtTheRespawnTimes) {
    Open(SampleLevel(1011));
    ASSERT_NE(Level().Registry().One<HeroBodyClip>(), nullptr);
    // Before its respawn the hero is a static, hidden bullet with density 0.1, and its spawn
    // portal is shut (target scale 0).
    EXPECT_EQ(Body().GetType(), b2_staticBody);
    EXPECT_FALSE(Hero().Clip()->Visible());
    EXPECT_TRUE(Body().IsBullet());
    EXPECT_EQ(Body().GetFixtureList()->GetDensity(), 0.1f);
    ASSERT_NE(Hero().SpawnPortal(), nullptr);
    EXPECT_EQ(Hero().SpawnPortal()->TargetScale(), 0.0f);
    EXPECT_EQ(Hero().Config()->GetObject("hasDust", false), LevelValue(std::string("true")));

    int32_t respawn = -1, visible = -1, dynamic = -1, opened = -1, closing = -1;
    // Each marker keeps -1 until its condition is first met and then holds that frame. The events
    // are drained every step, so the respawn can only be seen on the frame it is raised.
    while (harness->Frame() < 200) {
        harness->Step();
        const int32_t frame = harness->Frame();
        if (respawn < 0 && !Matching(harness->TakeEvents(), "hero respawn").empty())
            respawn = frame;
        if (opened < 0 && Hero().SpawnPortal()->TargetScale() == 1.0f)
            opened = frame;
        if (visible < 0 && Hero().Clip()->Visible())
            visible = frame;
        if (dynamic < 0 && Body().GetType() == b2_dynamicBody)
            dynamic = frame;
        // Requiring opened first keeps the portal's shut state before the respawn from counting as
        // closing.
        if (closing < 0 && opened > 0 && Hero().SpawnPortal()->TargetScale() == 0.0f)
            closing = frame;
    }
    // 0.5 s after the build, then 0.7, 0.9 and 1.1 s after the respawn (60 frames a second; each
    // link of the chain runs on the first frame at or after its time).
    EXPECT_NEAR(respawn, 30, 1);
    EXPECT_EQ(opened, respawn);
    // 0.7 s at 60 frames a second is 42 frames, 0.9 s is 54 and 1.1 s is 66. The tolerances widen
    // along the chain because each link may round up by a frame.
    EXPECT_NEAR(visible - respawn, 42, 1);
    EXPECT_NEAR(dynamic - respawn, 54, 2);
    EXPECT_NEAR(closing - respawn, 66, 3);
    EXPECT_EQ(Hero().Clip()->ScaleX(), 1.0f);
    // 533 pixels is the middle of the 1066-pixel level.
    EXPECT_NEAR(Hero().Clip()->X(), 533.0f, 0.5f);
}

TEST_F(HeroTest, AStillHeroFallsAsleepBreathesWithinItsBoundsAndWakesWhenMoved) {
    Open(SampleLevel(1011));
    const std::vector<std::string> events = Play(*harness, 520);
    const int32_t asleep = FrameOf(events, "hero asleep");
    // Playing at 1.4 s, then 7 s still.
    EXPECT_NEAR(asleep, 504, 2);
    EXPECT_TRUE(Hero().Sleeping());
    EXPECT_FALSE(Hero().Eye()->RandomAnimationsEnabled());

    tarvel2d::Node& container = *Hero().Clip();
    // The minimums start above and the maximums below any possible scale, so the first sample sets
    // all four.
    float minX = 2.0f, maxX = 0.0f, minY = 2.0f, maxY = 0.0f;
    tarvel2d::Vector2 last = container.ScaleVec();
    bool sleepClip = false;
    for (int i = 0; i < 800; ++i) {
        harness->Step();
        const tarvel2d::Vector2 scale = container.ScaleVec();
        // The breath may change the scale by at most 0.0005 per frame, so it never jumps.
        EXPECT_LE(std::fabs(scale.X - last.X), 0.0005f + 1e-6f);
        EXPECT_LE(std::fabs(scale.Y - last.Y), 0.0005f + 1e-6f);
        last = scale;
        minX = std::min(minX, scale.X), maxX = std::max(maxX, scale.X);
        minY = std::min(minY, scale.Y), maxY = std::max(maxY, scale.Y);
        sleepClip = sleepClip || HeroResourceOf(*Hero().Eye()->EyeClip()) == "common/McEyeSleep";
        // The eye keeps its size however the body is squashed.
        EXPECT_NEAR(Hero().Eye()->ScaleX() * scale.X, Hero().EyeScale(), 1e-5f);
    }
    EXPECT_TRUE(sleepClip);
    EXPECT_TRUE(Hero().SleepAnimationRunning());
    // The breath stays within 0.96–1.04 across and 0.98–1.02 up and down, yet spans more than 0.05
    // and 0.025, so it really moves.
    EXPECT_GE(minX, 0.96f - 1e-6f);
    EXPECT_LE(maxX, 1.04f + 1e-6f);
    EXPECT_GE(minY, 0.98f - 1e-6f);
    EXPECT_LE(maxY, 1.02f + 1e-6f);
    EXPECT_GT(maxX - minX, 0.05f);
    EXPECT_GT(maxY - minY, 0.025f);
    EXPECT_FALSE(Matching(harness->TakeEvents(), "sound breathIn4 0.27").empty());

    // A sideways impulse of 2 wakes the hero, and exactly one awake event is raised.
    harness->Step([&] { Body().ApplyLinearImpulseToCenter({2.0f, 0.0f}, true); });
    EXPECT_EQ(Matching(harness->TakeEvents(), "hero awake").size(), 1u);
    EXPECT_FALSE(Hero().Sleeping());
    EXPECT_EQ(HeroResourceOf(*Hero().Eye()->EyeClip()), "common/McEyeOpen");
    EXPECT_TRUE(Hero().Eye()->PinY());
}

TEST_F(HeroTest, AHeroPushedThroughASideOrTheTopIsPutBack25PixelsInside) {
    Open(HeroLevel(17.0f, 3.0f));
    UntilPlaying();
    const tarvel2d::Vector2 size = Hero().LevelSize();
    // 1066 / 30 ≈ 35.53 units.
    EXPECT_NEAR(size.X, 1066.0f / 30.0f, 1e-4f);
    struct Case {
        tarvel2d::Vector2 Pushed, Expected;
    };
    const float m = HeroBodyClip::BorderMargin;
    // Left and right pushes are put back by the margin on that side. The top case also starts at x
    // 0.2, inside the left margin, so both coordinates are put back.
    for (const Case& c : {Case{{-1.0f, 5.0f}, {m, 5.0f}}, Case{{size.X + 1.0f, 5.0f}, {size.X - m, 5.0f}},
                          Case{{0.2f, size.Y + 2.0f}, {m, size.Y - m}}}) {
        harness->Step([&] { Place(c.Pushed); });
        EXPECT_NEAR(Body().GetPosition().x, c.Expected.X, 1e-4f);
        EXPECT_NEAR(Body().GetPosition().y, c.Expected.Y, 0.01f);
    }
}

TEST_F(HeroTest, TheSpeedIsCappedLowerWhileARopeHoldsTheHero) {
    Open(HeroLevel(17.0f, 10.0f));
    UntilPlaying();
    // A velocity of (90, 20), about 92 in length, exceeds both caps. One and two ropes share the
    // rope cap. Place puts the hero back so the next case starts from the same spot.
    for (const int32_t ropes : {0, 1, 2}) {
        Hero().SetRopeCount(ropes);
        harness->Step([&] { Body().SetLinearVelocity({90.0f, 20.0f}); });
        const float limit = ropes > 0 ? HeroBodyClip::RopeSpeedLimit : HeroBodyClip::FreeSpeedLimit;
        EXPECT_NEAR(Body().GetLinearVelocity().Length(), limit, 1e-3f) << ropes;
        EXPECT_NEAR(Hero().Speed(), limit, 1e-3f);
        Place({17.0f, 10.0f});
    }
}

TEST_F(HeroTest, AHeroOnAJointNeverSleepsNorIsClampedNorDiesBelowTheLevel) {
    Open(HeroLevel(17.0f, 3.0f));
    UntilPlaying();
    // The pin point lies below the level (y −4) and near the left edge. The hero is neither moved
    // in from the side nor killed there, so x stays at 0.4.
    const tarvel2d::Vector2 hang{0.4f, -4.0f};
    harness->Step([&] {
        Place(hang);
        b2RevoluteJointDef pin;
        // A revolute joint to the ground body at the hero's own position pins it in place.
        pin.Initialize(Level().Builder()->GroundBody(), &Body(), {hang.X, hang.Y});
        Level().Builder()->World().CreateJoint(pin);
    });
    // Play runs to the given frame number, so adding the current frame plays 600 more.
    const std::vector<std::string> events = Play(*harness, harness->Frame() + 600);
    EXPECT_TRUE(Matching(events, "hero asleep").empty());
    EXPECT_TRUE(Matching(events, "hero fell").empty());
    EXPECT_NEAR(Body().GetPosition().x, hang.X, 0.05f);
    EXPECT_FALSE(Hero().Sleeping());
}

TEST_F(HeroTest, AFallBelowTheLevelKillsOnceFailsHalfASecondLaterAndTheHeroComesBack) {
    Open(SampleLevel(1010));
    const std::vector<std::string> events = Play(*harness, 400);
    const int32_t fell = FrameOf(events, "hero fell");
    ASSERT_GT(fell, 0);
    EXPECT_EQ(Matching(events, "hero fell").size(), 1u);
    EXPECT_EQ(FrameOf(events, "sound deathByFall"), fell);
    EXPECT_EQ(FrameOf(events, "stat STAT_OUT_OF_SCREEN 1"), fell);
    // The fail comes 0.5 s (30 frames) after the fall, and the soft restart happens on that same
    // frame.
    EXPECT_NEAR(FrameOf(events, "fail 0"), fell + 30, 1);
    EXPECT_EQ(FrameOf(events, "restart soft"), FrameOf(events, "fail 0"));
    std::vector<std::string> all = events;
    // Playing on to frame 1000 lets the hero die and respawn several more times.
    for (std::string& event : Play(*harness, 1000))
        all.push_back(std::move(event));
    // Dies and comes back again and again.
    EXPECT_GE(Matching(all, "hero fell").size(), 3u);
    // Every fall is followed by a return to playing and by exactly one soft restart.
    EXPECT_GE(Matching(all, "hero playing").size(), Matching(all, "hero fell").size());
    EXPECT_EQ(Matching(all, "restart soft").size(), Matching(all, "hero fell").size());
    // 533 pixels at 30 pixels a unit.
    EXPECT_NEAR(Hero().SpawnPosition().X, 533.0f / 30.0f, 1e-3f);
}

TEST_F(HeroTest, DeathsStartedInsideTheStepFailTheLevelAfterTheirDelays) {
    struct Case {
        const char* Killer;
        int32_t Delay;
    };
    // Spikes: 0.5 s to the end of the sequence, then 1 s. The flower: 0.5 s, then its pause.
    for (const Case& c : {Case{"SpikeProbe", 90}, Case{"FlowerProbe", 45}}) {
        SCOPED_TRACE(c.Killer);
        // The hero starts at y 8 and falls onto the killer box at y 3.
        Open(HeroLevel(17.0f, 8.0f, "HeroBodyClip", [&](LevelXml& xml) {
            xml.Box(17.0f, 3.0f, 2.0f, 0.5f, {{"id", "killer"}, {"clipType", c.Killer}});
        }));
        int32_t hit = -1;
        // The loop stops on the first frame the hero is dying, and that frame becomes hit.
        while (harness->Frame() < 400 && hit < 0) {
            harness->Step();
            if (Hero().Dying())
                hit = harness->Frame();
        }
        ASSERT_GT(hit, 0);
        const tarvel2d::Vector2 frozenAt = Hero().Clip()->Position();
        // The flower draws the hero toward its own position, while spikes leave it where it is.
        EXPECT_TRUE(Hero().MovingToTarget() || c.Killer == std::string("SpikeProbe"));
        // A dying hero is made static and a sensor.
        EXPECT_EQ(Body().GetType(), b2_staticBody);
        EXPECT_TRUE(Body().GetFixtureList()->IsSensor());
        std::vector<std::string> events;
        if (c.Killer == std::string("SpikeProbe")) {
            // The body is moved after the death; the burst must still appear where the hero was
            // hit, as the later check against frozenAt shows.
            harness->Step([&] { Place({5.0f, 5.0f}); });
            // 0.4 s on: the shake is over and the smoke is out.
            events = Play(*harness, hit + 24);
            ASSERT_NE(Hero().CurrentExplosion(), nullptr);
            ASSERT_NE(Hero().CurrentExplosion()->Burst(), nullptr);
            EXPECT_EQ(Hero().CurrentExplosion()->Burst()->LiveParticles().size(), 14u);
        }
        // Playing to hit + 120 covers both delays.
        for (std::string& event : Play(*harness, hit + 120))
            events.push_back(std::move(event));
        EXPECT_NEAR(FrameOf(events, "fail 0"), hit + c.Delay, 1);
        if (c.Killer == std::string("SpikeProbe")) {
            // The container shook where the hero was hit, whatever the body did; smoke took its place.
            ASSERT_NE(Hero().CurrentExplosion(), nullptr);
            ASSERT_NE(Hero().CurrentExplosion()->Burst(), nullptr);
            const tarvel2d::Vector2 burst = Hero().CurrentExplosion()->Burst()->Position();
            EXPECT_NEAR(burst.X, frozenAt.X, 4.0f);
            EXPECT_NEAR(burst.Y, frozenAt.Y, 4.0f);
            EXPECT_FALSE(Hero().Clip()->Visible());
            EXPECT_EQ(Matching(events, "stat STAT_ACCUPUNCTURE 1").size(), 1u);
        }
    }
}

// Restarting 20 or 45 frames after the explosion falls before the 90-frame fail.
TEST_F(HeroTest, ARestartDuringAPendingSpikeDeathDoesNotFailTheNewAttempt) {
    for (const int32_t after : {20, 45}) {
        SCOPED_TRACE(after);
        Open(HeroLevel(17.0f, 8.0f, "HeroBodyClip", [](LevelXml& xml) {
            xml.Box(17.0f, 3.0f, 2.0f, 0.5f, {{"id", "killer"}, {"clipType", "SpikeProbe"}});
        }));
        std::vector<std::string> events = Play(*harness, 200);
        const int32_t hit = FrameOf(events, "hero exploded");
        ASSERT_GT(hit, 0);
        ASSERT_TRUE(Level().RestartEnabled());
        // Playing to the frame before, then stepping with the restart, makes the restart happen on
        // frame hit + after.
        Play(*harness, hit + after - 1);
        harness->Step([&] { Level().Restart(); });
        // Only events from after the restart are kept, so any fail found here belongs to the new
        // attempt.
        events = Play(*harness, hit + 400);
        const int32_t again = FrameOf(events, "hero exploded");
        EXPECT_GT(FrameOf(events, "hero respawn"), 0);
        ASSERT_GT(again, 0);
        // The only fail is the second death's.
        EXPECT_NEAR(FrameOf(events, "fail 0"), again + 90, 1);
    }
}

TEST_F(HeroTest, LeavingDuringADeathRunsNoFailAndCompletionFinishesAtTheTarget) {
    Open(SampleLevel(1010));
    Play(*harness, 100);
    // Level 1010 otherwise lets the hero fall to its death, as the fall test shows. While leaving,
    // neither the fall nor a fail is raised.
    Hero().SetLeaving(true);
    const std::vector<std::string> events = Play(*harness, 500);
    EXPECT_TRUE(Matching(events, "fail").empty());
    EXPECT_TRUE(Matching(events, "hero fell").empty());

    Open(HeroLevel(17.0f, 3.0f));
    UntilPlaying();
    const tarvel2d::Vector2 start{Body().GetPosition().x, Body().GetPosition().y};
    const tarvel2d::Vector2 exit = start + tarvel2d::Vector2{3.0f, 0.0f};
    const int32_t completedAt = harness->Frame();
    // Completion marks the level finished and turns restarting off at once, before any step.
    Hero().CompleteLevelSpeed(exit, 0.3f);
    EXPECT_TRUE(Hero().LevelCompleted());
    EXPECT_TRUE(Level().Finished());
    EXPECT_FALSE(Level().RestartEnabled());
    const std::vector<std::string> done = Play(*harness, harness->Frame() + 40);
    EXPECT_FALSE(Hero().MovingToTarget());
    // Within 40 frames the hero has stopped moving and sits on the exit.
    EXPECT_NEAR(Body().GetPosition().x, exit.X, 1e-4f);
    // Finish 0.5 s after the exit took the hero.
    EXPECT_NEAR(FrameOf(done, ": finish"), completedAt + 30, 1);
    // The finish is raised exactly once.
    EXPECT_EQ(Matching(done, ": finish").size(), 1u);
    EXPECT_TRUE(Matching(done, "fail").empty());
}

TEST_F(HeroTest, ADerivedHeroWaitsThreeSecondsAndReachesItsTargetWithoutFinishingTheLevel) {
    Open(HeroLevel(17.0f, 3.0f, "TestHero"));
    const std::vector<std::string> events = Play(*harness, 200);
    // The derived hero respawns after 3 s, 180 frames, where the plain hero takes 30.
    EXPECT_NEAR(FrameOf(events, "hero respawn"), 180, 1);
    auto& hero = dynamic_cast<TestHero&>(Hero());
    Play(*harness, 300);
    hero.CompleteLevelSpeed({20.0f, 3.0f}, 0.5f);
    const std::vector<std::string> done = Play(*harness, 400);
    // The override of FinishReached counts one arrival in place of finishing the level, so no
    // finish event appears.
    EXPECT_EQ(hero.Arrivals, 1);
    EXPECT_TRUE(Matching(done, "finish").empty());
    // No eye clip for a derived hero: the eye is not closed.
    EXPECT_TRUE(hero.Eye()->Visible());
}

TEST_F(HeroTest, AHeroItemWithoutABodyFailsTheLoadNamingTheFileAndItem) {
    const std::string file = LevelXml(1066, 640)
                                 .Box(17.0f, 1.0f, 17.0f, 1.0f, {{"id", "floor"}})
                                 .Write(folder.Path(), "level45iPhone.xml");
    // A joint item carries no body.
    std::string text;
    {
        // The written level is read whole, a joint item is inserted before its closing children
        // tag, and the file is overwritten.
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string joint =
        "<__1 __type__=\"NSMutableDictionary\"><config __type__=\"NSMutableDictionary\" "
        "type=\"editorRevoluteJoint\" id=\"pin\" clipType=\"HeroBodyClip\"/></__1>";
    text.insert(text.find("</children>"), joint);
    std::ofstream(file) << text;
    try {
        // The load must throw, and its message must name the item id between backticks.
        Open(file);
        FAIL() << "the level loaded";
    } catch (const std::exception& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("`pin`"), std::string::npos) << message;
    }
}

TEST_F(HeroTest, ATeleportLeavesTheOldTrailAtTheEnteredPortalWhereItAgesOutAndANewOneFollows) {
    // Chapter 1 gives the hero a trail (BlackTails) instead of the ribbon, as the black style in
    // the shell test shows.
    Open(SampleLevel(1011), 1);
    UntilPlaying();
    // Moving, so the trail has points.
    for (int i = 0; i < 20; ++i)
        harness->Step([&] { Body().SetLinearVelocity({4.0f, 0.0f}); });
    // Any object with a body serves as the entered portal; here the hero itself.
    const std::shared_ptr<BodyClip> portal = Level().Registry().One<HeroBodyClip>();
    const b2Vec2 entered = portal->Body()->GetPosition();
    ASSERT_EQ(Hero().BlackTails()->size(), 1u);
    const std::shared_ptr<BlackTail> old = Hero().BlackTails()->front();
    int sent = 0;
    Hero().TeleportEvent().AddListener([&sent] { ++sent; });
    // After Teleport and AfterTeleport, the listener fires once. A new trail bound to the body is
    // at the front. The old trail moves to the back, detached, its head fixed at the entered
    // position and drawn on layer −3.
    Hero().Teleport(*portal);
    Hero().AfterTeleport();
    EXPECT_EQ(sent, 1);
    ASSERT_EQ(Hero().BlackTails()->size(), 2u);
    EXPECT_EQ(Hero().BlackTails()->back(), old);
    EXPECT_EQ(old->Body(), nullptr);
    EXPECT_EQ(old->FixedHead(), (tarvel2d::Vector2{entered.x, entered.y}));
    EXPECT_EQ(old->Layer(), -3);
    EXPECT_EQ(Hero().BlackTails()->front()->Body(), &Body());
    // Its points age out; then the hero drops it.
    for (int i = 0; i < 60; ++i)
        harness->Step();
    EXPECT_EQ(Hero().BlackTails()->size(), 1u);
    EXPECT_EQ(old->Parent(), nullptr);
}

// Ribbon and trail on their own.

TEST(HeroTailTest, TheRibbonRestsAtHalfLengthStretchesWithSpeedAndStaysAboveTheGround) {
    struct Case {
        float Speed;
        bool OnGround;
        float TargetAngle;
        float Lengths[3];
    };
    const float pi = 3.14159265f;
    // At rest the three points settle at 15, 25 and 35. At speeds 2.2 and 8 they end at the same
    // 33, 55 and 77. The case on the ground aims straight down (−π/2).
    const Case cases[] = {{0.0f, false, 0.0f, {15.0f, 25.0f, 35.0f}},
                          {2.2f, false, 1.0f, {33.0f, 55.0f, 77.0f}},
                          {8.0f, true, -pi / 2.0f, {33.0f, 55.0f, 77.0f}}};
    for (const Case& c : cases) {
        HeroTail tail({0, 0, 0, 255});
        tail.Speed = c.Speed;
        tail.OnGround = c.OnGround;
        tail.TargetAngle = c.TargetAngle;
        // The lengths start at the resting values, and each update moves a point by at most 1.
        float last[3] = {15.0f, 25.0f, 35.0f};
        for (int i = 0; i < 200; ++i) {
            tail.Update(1.0f / 30.0f);
            for (int p = 0; p < 3; ++p) {
                const float length = tail.Points()[static_cast<std::size_t>(p)].Offset.X;
                EXPECT_LE(std::fabs(length - last[p]), 1.0f + 1e-4f);
                last[p] = length;
            }
            // After the first ten updates, a tail aimed down while on the ground must keep its
            // first point between π/8 and 7π/8, give or take 0.2.
            if (c.OnGround && i > 10) {
                const float angle = tail.Points()[0].Angle;
                // remainder shifts the angle into a 2π window around π/2, so whole turns don't
                // matter. For example, 5π/2 gives remainder(2π, 2π) = 0, and that plus π/2 is π/2.
                const float wrapped = std::remainder(angle - pi / 2.0f, 2.0f * pi) + pi / 2.0f;
                EXPECT_GE(wrapped, pi / 8.0f - 0.2f) << i;
                EXPECT_LE(wrapped, 7.0f * pi / 8.0f + 0.2f) << i;
            }
        }
        for (int p = 0; p < 3; ++p)
            EXPECT_NEAR(last[p], c.Lengths[p], 1e-3f) << c.Speed << " point " << p;
        ASSERT_TRUE(tail.Vertices());
        // The curve has 10 points and the border has 60 vertices.
        EXPECT_EQ(tail.Curve().size(), 10u);
        EXPECT_EQ(tail.BorderVertices().size(), 60u);
    }
}

TEST_F(HeroTest, ATrailRecordsOnlyMovementAndItsPointsAgeOutAfterFortyUpdates) {
    Open(SampleLevel(1011), 1);
    ASSERT_TRUE(Hero().BlackTails());
    ASSERT_EQ(Hero().BlackTails()->size(), 1u);
    // The floor body serves as the moving body for a trail made here, separate from the hero's.
    b2Body* mover = harness->BodyOf("floor");
    BlackTail trail(mover, Level().Builder().get(), "McTailTexture");
    const b2Vec2 start = mover->GetPosition();
    for (int i = 0; i <= 10; ++i) {
        // Eleven positions 0.5 units apart, one per update.
        mover->SetTransform(start + b2Vec2(0.5f * static_cast<float>(i), 0.0f), 0.0f);
        trail.Update(kHeroFrame);
    }
    // The smoothed trail catches up with its head once the body stops.
    trail.Update(kHeroFrame);
    ASSERT_FALSE(trail.Points().empty());
    EXPECT_GT(trail.CreatePairs().size(), 2u);
    // The front of Frames holds the frame of the newest recorded point.
    const int32_t lastRecorded = trail.Frames().front();
    // Standing still records nothing; the points go when 40 updates old.
    const std::size_t kept = trail.Points().size();
    // While standing still, points can only drop, and points and frames stay paired. At exactly 40
    // updates the points are still there; one more update clears them.
    while (trail.FrameCount() < lastRecorded + 40) {
        trail.Update(kHeroFrame);
        EXPECT_LE(trail.Points().size(), kept);
        EXPECT_EQ(trail.Points().size(), trail.Frames().size());
    }
    EXPECT_FALSE(trail.Points().empty());
    trail.Update(kHeroFrame);
    EXPECT_TRUE(trail.Points().empty());

    // Let go of the body: the head stays where it was put.
    trail.Release({3.0f, 4.0f});
    trail.Update(kHeroFrame);
    EXPECT_NEAR(trail.Head().X, 90.0f, 1e-3f);
    EXPECT_NEAR(trail.Head().Y, 120.0f, 1e-3f);
    // An opacity of 2 gives full white. At 0.5, all four channels become 127, the 127.5 losing its
    // fraction.
    trail.SetOpacityFloat(2.0f);
    EXPECT_EQ(trail.GetTailColor(), (tarvel2d::Color{255, 255, 255, 255}));
    trail.SetOpacityFloat(0.5f);
    EXPECT_EQ(trail.GetTailColor(), (tarvel2d::Color{127, 127, 127, 127}));
}

} // namespace
} // namespace lumbrix::test
