// The balloon in a running level: the lift law, grabbing and dragging the tail, linking to the hero
// and letting go, the separation push, the burst, being eaten, completion, the mass it keeps and
// the springs' and teleports' view of it.

#include "tests/objects/balloon/BalloonFixture.h"

#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/springs/SpringBodyClip.h"

#include <cmath>

namespace lumbrix::test {
namespace {

// Checks the static lift law against a table. Far below the top, the lift is 28 with no ropes and
// 34 with three, so each rope adds 2. One unit under the top, it is floored at 7.3333335. Three
// units (90 pixels) under the top it is still 28 unboosted. Boosted, it becomes 28 − (1 − 3 /
// 4.6666665) × 44 ≈ 28 − 0.357 × 44 ≈ 12.29.
TEST(BalloonLift, FallsOffNearTheTopFloorsBelowGravityAndEachRopeAddsTwo) {
    struct Case {
        const char* name;
        int32_t ropes;
        float below;
        bool boosted;
        float expected;
    };
    // The second argument passed is the balloon's y, which is top minus the distance below it.
    const float top = 20.0f;
    for (const Case c : {
             Case{"one unit under the top, floored", 0, 1.0f, false, 7.3333335f},
             Case{"three ropes far below", 3, 10.0f, false, 34.0f},
             Case{"no ropes far below", 0, 10.0f, false, 28.0f},
             Case{"90 pixels under the top", 0, 3.0f, false, 28.0f},
             Case{"90 pixels under the top near the right edge", 0, 3.0f, true,
                  28.0f - (1.0f - 3.0f / 4.6666665f) * 44.0f},
             Case{"at the top near the right edge, floored", 2, 0.0f, true, 7.3333335f},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(BaloonBodyClip::LiftAcceleration(c.ropes, top - c.below, top, c.boosted), c.expected,
                    1e-4f);
    }
}

// The balloon is placed 500 pixels from the hero, so the drag cannot land on him. A grab 41 pixels
// right of the tail's end is refused, while one 39 pixels below is taken and kept held.
TEST_F(BalloonTest, ATailEndGrabIsTakenWithin40PixelsAndTheDragIsHeld150PixelsFromTheBalloon) {
    Open(Standard(400, 900));
    Settle();
    const tarvel2d::Vector2 end = TailEnd();
    EXPECT_FALSE(Grab(end + tarvel2d::Vector2(41, 0)));
    EXPECT_TRUE(Grab(end + tarvel2d::Vector2(0, 39), true));

    // The touch moves 500 pixels away. The drag target must be clamped to 150 pixels from the
    // balloon's centre, which is converted to units before the comparison.
    harness_->SetTouch(1, end + tarvel2d::Vector2(400, 300), Phase::Move);
    Frames(2);
    const tarvel2d::Vector2 centre = Pixels(Balloon()->Body()) / 30.0f;
    EXPECT_NEAR((Balloon()->Tail()->DragTarget - centre).Length() * 30.0f, 150.0f, 0.05f);
    // Ending the touch away from the hero clears the drag and leaves the balloon unlinked.
    harness_->SetTouch(1, end + tarvel2d::Vector2(400, 300), Phase::End);
    Frames(1);
    EXPECT_EQ(Balloon()->DragTouch(), nullptr);
    EXPECT_FALSE(Balloon()->Tail()->Dragging);
    EXPECT_FALSE(Balloon()->Linked());
}

TEST_F(BalloonTest, TheTailsEndOnTheHeroLinksItATouchOnTheBalloonLetsGoAndTheTailRestsForHalfASecond) {
    Open(Standard());
    Settle();
    int linkedEvents = 0;
    // Counts how often LinkedEvent fires during the link, which must be exactly once.
    Balloon()->LinkedEvent().AddListener([&linkedEvents] { ++linkedEvents; });
    const std::vector<std::string> events = Link();
    ASSERT_EQ(Matching(events, "balloon linked hero at").size(), 1u) << ::testing::PrintToString(events);
    std::shared_ptr<BaloonBodyClip> balloon = Balloon();
    EXPECT_TRUE(balloon->Linked());
    EXPECT_FALSE(balloon->SnotEnabled());
    EXPECT_EQ(linkedEvents, 1);
    // Priority is 2 while carrying and 0 once free.
    EXPECT_EQ(balloon->Priority({}), 2);
    EXPECT_TRUE(balloon->HeroJoint());
    EXPECT_NEAR((balloon->PositionVec() - Pixels(balloon->Body()) / 30.0f).Length(), 0.0f, 1e-5f);
    // The solid circle comes 0.2 s later, and the hero rises.
    const float heroStart = Hero()->Body()->GetPosition().y;
    // 30 frames at the default 1/60 s is 0.5 s, well past the solid circle's 0.2 s delay. The next
    // 30 frames must lift the hero by more than 0.5 units (15 pixels).
    Frames(30);
    EXPECT_NE(balloon->SolidFixture(), nullptr);
    Frames(30);
    EXPECT_GT(Hero()->Body()->GetPosition().y, heroStart + 0.5f);

    // A touch on the balloon lets the hero go and is refused.
    EXPECT_FALSE(Grab(Pixels(balloon->Body()) + tarvel2d::Vector2(10, 0)));
    EXPECT_FALSE(balloon->Linked());
    EXPECT_FALSE(balloon->HeroJoint());
    EXPECT_EQ(balloon->SolidFixture(), nullptr);
    EXPECT_TRUE(balloon->SnotEnabled());
    EXPECT_EQ(balloon->Priority({}), 0);

    // The tail's end cannot be grabbed for 0.5 s after the release.
    Frames(20);
    EXPECT_FALSE(Grab(TailEnd()));
    Frames(10);
    EXPECT_TRUE(Grab(TailEnd()));
}

// Each of the three ways of letting go must remove the one teleport listener that linking added.
// None may be left behind to fire later.
TEST_F(BalloonTest, WhileCarryingItListensOnceToTheHerosTeleportAndNoLongerOnceItLetsGo) {
    struct Case {
        const char* name;
        std::function<void()> letGo;
    };
    for (const Case& c : {
             Case{"the hero teleports", [this] { Hero()->TeleportEvent().SendEvent(); }},
             Case{"a touch on the balloon", [this] { Grab(Pixels(Balloon()->Body()) + tarvel2d::Vector2(10, 0)); }},
             Case{"the balloon bursts", [this] { Balloon()->Explode(); }},
         }) {
        SCOPED_TRACE(c.name);
        Open(Standard());
        Settle();
        // A baseline is taken, since the hero's event may already have other listeners.
        const int before = Hero()->TeleportEvent().ListenerCount();
        Link();
        ASSERT_TRUE(Balloon()->Linked());
        EXPECT_EQ(Hero()->TeleportEvent().ListenerCount(), before + 1);
        c.letGo();
        Frames(1);
        EXPECT_FALSE(Balloon()->Linked());
        EXPECT_FALSE(Balloon()->HeroJoint());
        EXPECT_EQ(Hero()->TeleportEvent().ListenerCount(), before);
        // A teleport of the hero now finds no balloon to let it go again.
        const std::vector<std::string> events = Frames(1, [this] { Hero()->TeleportEvent().SendEvent(); });
        EXPECT_TRUE(Matching(events, "balloon released").empty()) << ::testing::PrintToString(events);
    }
}

// The balloon is moved beside the hero, 15 pixels to the right, or onto the hero's x. 87 frames at
// 1/60 s is about 1.45 s, still before the push. By 60 frames later, side by side must have pushed
// the hero left and the balloon right, while a zero offset gives no sideways push at all.
TEST_F(BalloonTest, AfterOneAndAHalfSecondsTogetherTheBalloonAndTheHeroArePushedApartSidewaysOnly) {
    struct Case {
        const char* name;
        float offset;
        bool pushed;
    };
    for (const Case c : {Case{"side by side", 15.0f, true}, Case{"one above the other", 0.0f, false}}) {
        SCOPED_TRACE(c.name);
        Open(Standard(400, 1000));
        Settle();
        b2Body* balloon = Balloon()->Body();
        b2Body* hero = Hero()->Body();
        const float heroX = hero->GetPosition().x;
        PhysicsWorld::Of(balloon).SetTransform(balloon, {heroX + c.offset / 30.0f, balloon->GetPosition().y},
                                               0.0f, true);
        Frames(87);
        EXPECT_NEAR(Balloon()->SeparationTime(), 1.45f, 0.02f);
        EXPECT_NEAR(hero->GetPosition().x, heroX, 0.02f) << "no push before 1.5 s";
        Frames(60);
        const float apart = balloon->GetPosition().x - hero->GetPosition().x;
        if (c.pushed) {
            EXPECT_GT(apart, c.offset / 30.0f + 0.1f);
            EXPECT_LT(hero->GetPosition().x, heroX);
        } else {
            EXPECT_NEAR(apart, 0.0f, 0.02f);
        }
    }
}

// Runs at 30 and 60 frames a second to show the swell counts updates rather than time.
TEST_F(BalloonTest, TheBalloonSwells40UpdatesAtAnyFrameRateAndBurstsOnThe41st) {
    for (const float frameTime : {1.0f / 30.0f, 1.0f / 60.0f}) {
        SCOPED_TRACE(frameTime);
        Open(Standard(), frameTime);
        // Two seconds, which is 60 frames at 1/30 s or 120 frames at 1/60 s, lets both bodies
        // leave their portals.
        Frames(static_cast<int32_t>(2.0f / frameTime));
        std::shared_ptr<BaloonBodyClip> balloon = Balloon();
        ASSERT_TRUE(balloon->CanDie());
        const float scale = balloon->Clip()->ScaleX();
        std::vector<std::string> events = Frames(1, [&balloon] {
            balloon->Explode();
            // A second death changes nothing.
            balloon->Explode();
        });
        EXPECT_EQ(Matching(events, "balloon explode").size(), 1u);
        EXPECT_FALSE(balloon->CanDie());
        EXPECT_EQ(balloon->ExplosionTicks(), 1);
        EXPECT_FALSE(balloon->Body()->IsEnabled());
        EXPECT_GT(balloon->Clip()->ScaleX(), scale);
        events = Frames(39);
        EXPECT_EQ(balloon->ExplosionTicks(), 40);
        EXPECT_TRUE(Matching(events, "balloon burst").empty());
        EXPECT_TRUE(balloon->Clip()->Visible());
        events = Frames(1);
        // On the 41st update the balloon bursts, hides its clip and reports "fail 1". The restart
        // then follows within the next 1.5 s, and after a further 1.5 s the balloon is whole and
        // dynamic again.
        EXPECT_EQ(Matching(events, "balloon burst after 40 swells").size(), 1u);
        EXPECT_EQ(Matching(events, "fail 1").size(), 1u);
        EXPECT_FALSE(balloon->Clip()->Visible());
        // The soft restart a second later brings it back through its portal.
        events = Frames(static_cast<int32_t>(1.5f / frameTime));
        ASSERT_EQ(Matching(events, "restart soft").size(), 1u);
        EXPECT_EQ(Matching(events, "balloon respawned").size(), 1u);
        EXPECT_FALSE(balloon->Exploding());
        Frames(static_cast<int32_t>(1.5f / frameTime));
        EXPECT_TRUE(balloon->CanDie());
        EXPECT_NEAR(balloon->Clip()->ScaleX(), balloon->BaseScale(), 1e-4f);
        EXPECT_EQ(balloon->Body()->GetType(), b2_dynamicBody);
    }
}

// The bite targets a point 5 units right of the start, at 0.5 units an update, with a restart due
// 1.3 s later. After 1 update it has moved 0.5 units and after 4 updates 2.0. After 14 updates it
// is at 5.0, not 7.0, because it stops at the target.
TEST_F(BalloonTest, AnEatenBalloonTravelsHalfAUnitEachUpdateAndTheLevelRestarts13SecondsLater) {
    Open(Standard());
    Settle();
    std::shared_ptr<BaloonBodyClip> balloon = Balloon();
    const tarvel2d::Vector2 start = Pixels(balloon->Body()) / 30.0f;
    std::vector<std::string> events = Frames(1, [&] {
        balloon->EatSpeedPauseScaleTime(start + tarvel2d::Vector2(5.0f, 0.0f), 0.5f, 1.3f, 0.0f, 0.2f);
    });
    EXPECT_EQ(Matching(events, "fail 1.3").size(), 1u) << ::testing::PrintToString(events);
    EXPECT_FALSE(balloon->CanDie());
    EXPECT_FALSE(balloon->Body()->IsEnabled());
    EXPECT_TRUE(PhysicsUtil::IsSensor(balloon->Body()));
    EXPECT_NEAR(balloon->Body()->GetPosition().x, start.X + 0.5f, 1e-4f);
    Frames(3);
    EXPECT_NEAR(balloon->Body()->GetPosition().x, start.X + 2.0f, 1e-4f);
    Frames(10);
    EXPECT_NEAR(balloon->Body()->GetPosition().x, start.X + 5.0f, 1e-4f);
    // The eaten balloon asks for no second restart; the first comes 1.3 s after the bite.
    balloon->Explode();
    int32_t restartFrame = 0;
    // Records the first frame whose events contain the restart, scanning at most 120 frames.
    for (int32_t i = 0; i < 120 && restartFrame == 0; ++i)
        if (!Matching(Frames(1), "restart soft").empty())
            restartFrame = harness_->Frame();
    // The bite was frame 121, after Settle's 120 frames. 1.3 s at 60 frames a second is 78 frames,
    // with a tolerance of 2.
    EXPECT_NEAR(static_cast<float>(restartFrame - 121), 78.0f, 2.0f);
}

// Completing the level lets the hero go at once. A burst afterwards is still logged but brings no
// "fail".
TEST_F(BalloonTest, ACompletedLevelLetsTheHeroGoAndNoLaterDeathOfTheBalloonRestartsIt) {
    Open(Standard());
    Settle();
    Link();
    std::shared_ptr<BaloonBodyClip> balloon = Balloon();
    ASSERT_TRUE(balloon->Linked());
    Hero()->CompleteLevelSpeed(Pixels(Hero()->Body()) / 30.0f, 0.0f);
    EXPECT_FALSE(balloon->Linked());
    EXPECT_TRUE(balloon->LevelCompleted());
    balloon->Explode();
    const std::vector<std::string> events = Frames(120);
    EXPECT_EQ(Matching(events, "balloon burst").size(), 1u);
    EXPECT_TRUE(Matching(events, "fail").empty()) << ::testing::PrintToString(events);
}

// The body's mass must equal Mass when built, when linked with the solid circle (present after 20
// frames, past its 0.2 s delay), after release and after a level restart.
TEST_F(BalloonTest, TheMassStaysThroughLinkingUnlinkingAndRespawning) {
    Open(Standard());
    Settle();
    std::shared_ptr<BaloonBodyClip> balloon = Balloon();
    const auto mass = [&balloon] { return balloon->Body()->GetMass(); };
    EXPECT_NEAR(mass(), BaloonBodyClip::Mass, 1e-6f) << "built";
    Link();
    Frames(20);
    ASSERT_NE(balloon->SolidFixture(), nullptr);
    EXPECT_NEAR(mass(), BaloonBodyClip::Mass, 1e-6f) << "linked with the solid circle";
    balloon->ReleaseHero();
    Frames(20);
    EXPECT_NEAR(mass(), BaloonBodyClip::Mass, 1e-6f) << "let go";
    // 120 frames give the balloon time to come back through its portal as a dynamic body.
    harness_->Level().Restart();
    Frames(120);
    ASSERT_EQ(balloon->Body()->GetType(), b2_dynamicBody);
    EXPECT_NEAR(mass(), BaloonBodyClip::Mass, 1e-6f) << "respawned";
}

// The spring catches the balloon only while it is free. It must refuse while the balloon is
// carrying, while its ropes are off after a release, and while it is bursting, with the ropes
// turned back on to isolate that last case.
TEST_F(BalloonTest, ASpringCatchesOnlyAFreeBalloon) {
    BalloonLevel level = Standard(400, 500);
    level.Spring("s1", 1200, 100);
    Open(level);
    Settle();
    auto spring = SpringOf(*harness_, "s1");
    ASSERT_NE(spring, nullptr);
    std::shared_ptr<BaloonBodyClip> balloon = Balloon();
    EXPECT_TRUE(spring->CanLaunch(balloon.get())) << "free";
    Link();
    ASSERT_TRUE(balloon->Linked());
    EXPECT_FALSE(spring->CanLaunch(balloon.get())) << "carrying the hero";
    balloon->ReleaseHero();
    balloon->SetSnotEnabled(false);
    EXPECT_FALSE(spring->CanLaunch(balloon.get())) << "ropes off";
    balloon->SetSnotEnabled(true);
    balloon->Explode();
    EXPECT_FALSE(spring->CanLaunch(balloon.get())) << "bursting";
}

// Teleports the balloon from inside the step, as a teleport's contact hook does.
class HookTeleport : public b2ContactListener {
public:
    HookTeleport(std::shared_ptr<BaloonBodyClip> balloon, b2Body* portal)
        : balloon_(std::move(balloon)), portal_(portal) {}
    // Box2D calls this during the step. When the portal and the balloon touch, it records whether
    // the world is locked and teleports the balloon, passing the balloon itself.
    void BeginContact(b2Contact* contact) override {
        b2Body* a = contact->GetFixtureA()->GetBody();
        b2Body* b = contact->GetFixtureB()->GetBody();
        if ((a == portal_ || b == portal_) && (a == balloon_->Body() || b == balloon_->Body())) {
            Locked = PhysicsWorld::Of(a).IsLocked();
            balloon_->Teleport(*balloon_);
        }
    }
    bool Locked = false;

private:
    std::shared_ptr<BaloonBodyClip> balloon_;
    b2Body* portal_;
};

// A box of 2 × 2 units centred on the carrying balloon is added, so contact begins on the next
// step and the teleport happens inside it. Every link must then be gone: the hero joint, the
// tail's link joint, any joint on the hero and the solid circle.
TEST_F(BalloonTest, ACarryingBalloonTeleportedFromAContactHookLetsTheHeroGo) {
    Open(Standard());
    Settle();
    Link();
    std::shared_ptr<BaloonBodyClip> balloon = Balloon();
    ASSERT_TRUE(balloon->Linked());
    Frames(20);
    PhysicsWorld& world = PhysicsWorld::Of(balloon->Body());
    b2Body* portal = PhysicsUtil::CreateBox(world, Pixels(balloon->Body()) / 30.0f,
                                            {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, true, 0.0f, false);
    HookTeleport hook(balloon, portal);
    ContactSubscription subscription = world.AddContactListener(&hook);
    const std::vector<std::string> events = Frames(2);
    // Locked proves the teleport really ran while the world was mid-step.
    EXPECT_TRUE(hook.Locked);
    EXPECT_EQ(Matching(events, "balloon released").size(), 1u);
    EXPECT_FALSE(balloon->Linked());
    EXPECT_FALSE(balloon->HeroJoint());
    EXPECT_FALSE(balloon->Tail()->LinkJoint());
    EXPECT_EQ(Hero()->Body()->GetJointList(), nullptr);
    EXPECT_EQ(balloon->SolidFixture(), nullptr);
}

// The hero's explosion or restart must unlink the balloon at once, without any frame passing. Two
// frames later, the hero's body holds no joints.
TEST_F(BalloonTest, TheHerosDeathOrRestartLetsTheBalloonLetGo) {
    for (const char* what : {"explode", "restart"}) {
        SCOPED_TRACE(what);
        Open(Standard());
        Settle();
        Link();
        ASSERT_TRUE(Balloon()->Linked());
        if (std::string(what) == "explode")
            Hero()->Explode();
        else
            Hero()->Restart();
        EXPECT_FALSE(Balloon()->Linked());
        Frames(2);
        EXPECT_EQ(Hero()->Body()->GetJointList(), nullptr);
    }
}

} // namespace
} // namespace lumbrix::test
