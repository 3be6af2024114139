/*
 * Checks how the physics world hands each contact event to the game objects bound to the two
 * bodies. The fixture gives every test a world, an updater and one event log shared by all
 * Recorder objects made through Object, so the log holds hook calls from both objects in the order
 * they ran. Tests step the world until a wanted event kind appears, then read the log, object
 * lifetimes or thrown exceptions. They cover the order of paired calls, bodies without objects,
 * the touching guard, foreign user data and the lifetime of added listeners.
 */
#include "PhysicsTestKit.h"

#include "engine/util/Exceptions.h"
#include "world/physics/ContactListener.h"
#include "world/physics/PhysicsUpdater.h"
#include "world/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace lumbrix::test {
namespace {


class ContactRouting : public ::testing::Test {
protected:
    PhysicsWorld world{{0.0f, -10.0f}};
    PhysicsUpdater updater{world};
    // One vector for all objects, so the two calls routed for one contact event land as adjacent
    // entries.
    std::shared_ptr<std::vector<HookEvent>> log = std::make_shared<std::vector<HookEvent>>();

    // The caller's pointer keeps the Recorder alive, and a later test shows objects expire once it
    // is dropped, so tests hold the result even when they never read it.
    std::shared_ptr<Recorder> Object(const std::string& name, b2Body* body) {
        return BodyClip::Make<Recorder>(name, body, log);
    }
    // Scans the whole log after each Dt step, so an event logged before the call also ends it at
    // once. 240 steps is four simulated seconds at 60 Hz. FAIL() only returns from this void
    // helper, and the calling test keeps running.
    void StepUntil(const std::string& kind, int maxSteps = 240) {
        for (int i = 0; i < maxSteps; ++i) {
            world.Step(Dt);
            for (const HookEvent& e : *log) {
                if (e.Kind == kind)
                    return;
            }
        }
        FAIL() << "no " << kind << " event";
    }
};

TEST_F(ContactRouting, AllFourEventsReachObjectAThenObjectBEachWithTheOtherBody) {
    // The box spans y -0.5 to 0.5 and the ball's bottom starts at 1.3 − 0.5 = 0.8, so it falls 0.3
    // before touching.
    b2Body* floor = MakeBody(world, {0.0f, 0.0f}, b2_staticBody);
    AddBox(world, floor, 2.0f, 0.5f);
    b2Body* ball = MakeBody(world, {0.0f, 1.3f});
    AddCircle(world, ball, 0.5f);
    auto floorObject = Object("floor", floor);
    auto ballObject = Object("ball", ball);
    // Lets logged object names be checked against the body pointers the contact reports.
    const std::map<std::string, b2Body*> bodyOf{{"floor", floor}, {"ball", ball}};

    StepUntil("begin");
    // A few resting steps so the contact is solved and pre and post events are logged.
    for (int i = 0; i < 5; ++i)
        world.Step(Dt);
    // Lifted off: the contact ends at the next step.
    world.SetTransform(ball, {0.0f, 6.0f}, 0.0f);
    world.Step(Dt);

    std::set<std::string> kinds;
    // Both bodies carry an object, so every routed event gives two calls and the count must be
    // even for the pairwise walk below.
    ASSERT_EQ(log->size() % 2, 0u);
    for (std::size_t i = 0; i < log->size(); i += 2) {
        const HookEvent& first = (*log)[i];
        const HookEvent& second = (*log)[i + 1];
        SCOPED_TRACE(first.Kind + " at " + std::to_string(i));
        kinds.insert(first.Kind);
        EXPECT_EQ(first.Kind, second.Kind);
        // The object of the contact's body A is called first, with body B, then the other way round.
        EXPECT_EQ(bodyOf.at(first.Object), first.ContactBodyA);
        EXPECT_EQ(first.Other, bodyOf.at(second.Object));
        EXPECT_EQ(second.Other, bodyOf.at(first.Object));
        EXPECT_NE(first.Object, second.Object);
        // Pre and post solve are only routed while the shapes touch, as a later test checks
        // directly.
        if (first.Kind == "pre" || first.Kind == "post") {
            EXPECT_TRUE(first.Touching);
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"begin", "pre", "post", "end"}));
    // Counts only post calls that came with an impulse pointer.
    EXPECT_GT(ballObject->PostImpulses, 0);
    // Lifting the ball away leaves end as the last routed event.
    EXPECT_EQ(log->back().Kind, "end");
}

TEST_F(ContactRouting, GroundBodyWithoutObjectIsSkipped) {
    b2Body* ground = MakeBody(world, {0.0f, 0.0f}, b2_staticBody);
    AddBox(world, ground, 5.0f, 0.5f);
    b2Body* ball = MakeBody(world, {0.0f, 1.3f});
    AddCircle(world, ball, 0.5f);
    // Only the ball has an object, so each event is logged once rather than in pairs, always by
    // the ball and naming the ground.
    auto ballObject = Object("ball", ball);

    StepUntil("begin");
    // One resting step adds pre and post events before the lift ends the contact.
    world.Step(Dt);
    world.SetTransform(ball, {0.0f, 6.0f}, 0.0f);
    world.Step(Dt);

    std::set<std::string> kinds;
    for (const HookEvent& e : *log) {
        kinds.insert(e.Kind);
        EXPECT_EQ(e.Object, "ball");
        EXPECT_EQ(e.Other, ground);
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"begin", "pre", "post", "end"}));
}

// The routing calls each object through the binding's view of it, which must hold the whole object:
// here both owners let go inside the first hook, and the second hook still reaches a live object.
TEST_F(ContactRouting, ObjectsWhoseOwnersLetGoInAHookLiveUntilTheRoutingIsDone) {
    b2Body* floor = MakeBody(world, {0.0f, 0.0f}, b2_staticBody);
    AddBox(world, floor, 2.0f, 0.5f);
    b2Body* ball = MakeBody(world, {0.0f, 1.3f});
    AddCircle(world, ball, 0.5f);
    std::shared_ptr<Recorder> floorObject = Object("floor", floor);
    std::shared_ptr<Recorder> ballObject = Object("ball", ball);
    std::weak_ptr<Recorder> floorWatch = floorObject;
    std::weak_ptr<Recorder> ballWatch = ballObject;
    // Captures the test's own pointers by reference, so whichever begin hook runs first drops both
    // owners before the second hook is called.
    auto letGo = [&](b2Body*, b2Contact*) {
        floorObject.reset();
        ballObject.reset();
    };
    floorObject->OnBegin = letGo;
    ballObject->OnBegin = letGo;

    // Stops at the first step whose begin routing reset floorObject.
    for (int i = 0; i < 240 && floorObject; ++i)
        world.Step(Dt);

    ASSERT_FALSE(floorObject) << "no begin event";
    std::vector<std::string> begun;
    for (const HookEvent& e : *log) {
        if (e.Kind == "begin")
            begun.push_back(e.Object);
    }
    // The second begin hook still ran after both owners were gone.
    EXPECT_EQ(begun.size(), 2u);
    // Once routing returned, nothing kept the objects alive.
    EXPECT_TRUE(floorWatch.expired());
    EXPECT_TRUE(ballWatch.expired());
    // The bodies' user data no longer yields an object once it has expired.
    EXPECT_EQ(PhysicsWorld::TryObjectOf(ball), nullptr);
    EXPECT_EQ(PhysicsWorld::TryBodyObjectOf(floor), nullptr);
}

TEST_F(ContactRouting, PreAndPostSolveOfAContactThatIsNotTouchingCallNoHook) {
    // Zero gravity keeps the bodies where they are; the listener is built on this world so its
    // handlers can be called by hand.
    PhysicsWorld still({0.0f, 0.0f});
    ContactListener listener(still);
    b2Body* floor = MakeBody(still, {0.0f, 0.0f}, b2_staticBody);
    AddBox(still, floor, 2.0f, 0.5f);
    // 0.05 apart: the broad-phase boxes overlap, the shapes do not.
    b2Body* ball = MakeBody(still, {0.0f, 1.05f});
    AddCircle(still, ball, 0.5f);
    auto floorObject = Object("floor", floor);
    auto ballObject = Object("ball", ball);
    // Creates the contact from the overlapping broad-phase boxes without a step, so it exists but
    // is not touching.
    still.FindNewContacts();
    ASSERT_NE(ball->GetContactList(), nullptr);
    b2Contact* contact = ball->GetContactList()->contact;
    ASSERT_FALSE(contact->IsTouching());

    b2Manifold manifold{};
    b2ContactImpulse impulse{};
    listener.PreSolve(contact, &manifold);
    listener.PostSolve(contact, &impulse);
    EXPECT_TRUE(log->empty());

    // The same contact is routed by the handlers without the touching guard.
    listener.EndContact(contact);
    // One end entry per object, since end routing ignores whether the shapes touch.
    EXPECT_EQ(log->size(), 2u);
}

TEST_F(ContactRouting, UserDataOfAnotherKindIsAnInvalidCastAfterTheStep) {
    b2Body* floor = MakeBody(world, {0.0f, 0.0f}, b2_staticBody);
    AddBox(world, floor, 2.0f, 0.5f);
    // The floor's user data holds a number instead of a game object, so routing its contact with
    // the ball cannot find an object there.
    world.SetBodyData(floor, PhysicsUserData::Number(1.0f));
    b2Body* ball = MakeBody(world, {0.0f, 1.1f});
    AddCircle(world, ball, 0.5f);
    auto ballObject = Object("ball", ball);

    bool thrown = false;
    // Up to one second of steps, stopping at the first step whose routing throws.
    for (int i = 0; i < 60 && !thrown; ++i) {
        try {
            world.Step(Dt);
        } catch (const tarvel2d::InvalidCastException&) {
            thrown = true;
        }
    }
    EXPECT_TRUE(thrown);
    // The exception left the world unlocked, so it can still be changed and stepped.
    EXPECT_FALSE(world.IsLocked());
    // The world goes on once the user data is mended.
    world.SetBodyData(floor, PhysicsUserData());
    EXPECT_NO_THROW(world.Step(Dt));
}

TEST_F(ContactRouting, ListenersRunInTheOrderAddedAndLeaveWhenDestroyed) {
    struct Named : b2ContactListener {
        Named(std::vector<std::string>& calls, std::string name) : calls(calls), name(std::move(name)) {}
        void BeginContact(b2Contact*) override { calls.push_back(name); }
        std::vector<std::string>& calls;
        std::string name;
    };
    std::vector<std::string> calls;
    // first and second are declared before a, so they outlive every registration of them.
    Named first(calls, "first");
    Named second(calls, "second");
    // The returned handle keeps the listener registered; destroying it is what the test expects to
    // remove the listener.
    auto a = world.AddContactListener(&first);
    {
        auto b = world.AddContactListener(&second);
        b2Body* floor = MakeBody(world, {0.0f, 0.0f}, b2_staticBody);
        AddBox(world, floor, 2.0f, 0.5f);
        b2Body* ball = MakeBody(world, {0.0f, 1.1f});
        AddCircle(world, ball, 0.5f);
        // Both listeners hear the same first begin event, in the order they were added.
        for (int i = 0; i < 60 && calls.empty(); ++i)
            world.Step(Dt);
        EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    }
    calls.clear();
    // A new pair at x = 5, away from the first, to cause a fresh begin after b is gone.
    b2Body* other = MakeBody(world, {5.0f, 1.1f});
    AddCircle(world, other, 0.5f);
    b2Body* floor2 = MakeBody(world, {5.0f, 0.0f}, b2_staticBody);
    AddBox(world, floor2, 1.0f, 0.5f);
    for (int i = 0; i < 60 && calls.empty(); ++i)
        world.Step(Dt);
    // Only first is left once b went out of scope.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

} // namespace
} // namespace lumbrix::test
