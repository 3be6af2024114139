// Changes made from contact hooks, while Box2D has the world locked: they must neither abort nor
// change the world inside the step, and must be in place right after it.

#include "PhysicsTestKit.h"

#include "engine/util/Exceptions.h"
#include "world/physics/PhysicsUpdater.h"
#include "world/physics/PhysicsUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lumbrix::test {
namespace {


// A ball falling onto a floor, both game objects.
class Deferral : public ::testing::Test {
protected:
    PhysicsWorld world{{0.0f, -10.0f}};
    PhysicsUpdater updater{world};
    // Shared by both objects' hooks, in call order.
    std::shared_ptr<std::vector<HookEvent>> log = std::make_shared<std::vector<HookEvent>>();
    b2Body* floor = nullptr;
    b2Body* ball = nullptr;
    std::shared_ptr<Recorder> floorObject;
    std::shared_ptr<Recorder> ballObject;

    // The floor's top is at y 0.5 and the ball's bottom at 1.2 − 0.5 = 0.7, a 0.2 drop to first
    // contact.
    void SetUp() override {
        floor = MakeBody(world, {0.0f, 0.0f}, b2_staticBody);
        AddBox(world, floor, 2.0f, 0.5f);
        ball = MakeBody(world, {0.0f, 1.2f});
        AddCircle(world, ball, 0.5f);
        // Held by the fixture so both objects stay bound for the whole test.
        floorObject = BodyClip::Make<Recorder>("floor", floor, log);
        ballObject = BodyClip::Make<Recorder>("ball", ball, log);
    }

    // Steps until the ball's begin hook has run; returns whether it did.
    bool StepToBegin() {
        bool begun = false;
        // Chains any hook the test set before, so flagging begin does not replace the test's own
        // action.
        auto previous = ballObject->OnBegin;
        ballObject->OnBegin = [&begun, previous](b2Body* other, b2Contact* contact) {
            begun = true;
            if (previous)
                previous(other, contact);
        };
        // At most two simulated seconds at 60 Hz.
        for (int i = 0; i < 120 && !begun; ++i)
            world.Step(Dt);
        return begun;
    }
};

TEST_F(Deferral, BeginHookThatMakesItsOwnBodyStaticTakesEffectRightAfterTheStep) {
    bool locked = false;
    b2BodyType typeInside = b2_staticBody;
    std::size_t pendingInside = 0;
    ballObject->OnBegin = [&](b2Body*, b2Contact*) {
        // Goes through PhysicsWorld, since Box2D's own b2Body::SetType asserts the world is
        // unlocked and this runs inside the step.
        world.SetType(ballObject->Body(), b2_staticBody);
        locked = world.IsLocked();
        typeInside = ballObject->Body()->GetType();
        pendingInside = world.PendingChangeCount();
    };
    ASSERT_TRUE(StepToBegin());
    EXPECT_TRUE(locked);
    // Inside the step the type is still dynamic and the change waits as one queued item.
    EXPECT_EQ(typeInside, b2_dynamicBody);
    EXPECT_EQ(pendingInside, 1u);
    // Applied right after the step, with the queue emptied.
    EXPECT_EQ(ball->GetType(), b2_staticBody);
    EXPECT_EQ(world.PendingChangeCount(), 0u);
    EXPECT_NO_THROW(world.Step(Dt));
}

TEST_F(Deferral, BeginHookThatDestroysTheOtherBodyRemovesItRightAfterTheStep) {
    bool stillThereInside = false;
    ballObject->OnBegin = [&](b2Body* other, b2Contact*) {
        world.DestroyBody(other);
        world.DestroyBody(other); // twice: the second finds it gone
        // Inside the step the destroy is only queued.
        stillThereInside = InWorld(world, other);
    };
    ASSERT_TRUE(StepToBegin());
    EXPECT_TRUE(stillThereInside);
    // The floor's own hook still ran in that step, with the ball's body.
    int floorBegins = 0;
    for (const HookEvent& e : *log) {
        if (e.Object == "floor" && e.Kind == "begin") {
            ++floorBegins;
            EXPECT_EQ(e.Other, ball);
        }
    }
    EXPECT_EQ(floorBegins, 1);
    // After the step the floor is gone, its object no longer has a body, and the ball's contact
    // with it went too.
    EXPECT_FALSE(InWorld(world, floor));
    EXPECT_EQ(floorObject->Body(), nullptr);
    EXPECT_EQ(ball->GetContactList(), nullptr);
    EXPECT_NO_THROW(world.Step(Dt));
}

TEST_F(Deferral, ChangesQueuedAfterTheirBodyIsDestroyedAreDropped) {
    JointHandle joint;
    b2Fixture* fixture = nullptr;
    ballObject->OnBegin = [&](b2Body* other, b2Contact*) {
        // Every change below targets a body already queued for destruction.
        world.DestroyBody(other);
        world.SetType(other, b2_dynamicBody);
        world.SetTransform(other, {3.0f, 3.0f}, 1.0f, true);
        world.SetEnabled(other, false);
        world.SetMassData(other, b2MassData{2.0f, {0.0f, 0.0f}, 1.0f});
        b2CircleShape circle;
        circle.m_radius = 0.2f;
        b2FixtureDef def;
        def.shape = &circle;
        // While locked the fixture is not made now: the call returns null, and its callback must
        // never run for a body that is gone.
        fixture =
            world.CreateFixture(other, def, [](b2Fixture*) { ADD_FAILURE() << "fixture on a gone body"; });
        b2WeldJointDef weld;
        weld.Initialize(ballObject->Body(), other, {0.0f, 0.0f});
        // Queued as a pending handle, which comes back empty because body B was destroyed.
        joint = world.CreateJoint(weld);
    };
    ASSERT_TRUE(StepToBegin());
    EXPECT_EQ(fixture, nullptr);
    EXPECT_FALSE(joint);
    EXPECT_FALSE(joint.IsPending());
    EXPECT_EQ(world.World().GetJointCount(), 0);
    // Only the ball remains.
    EXPECT_EQ(BodyCount(world), 1);
}

TEST_F(Deferral, BodiesFixturesAndJointsMadeInsideAHookArriveAfterTheStep) {
    // Non-null markers, so the checks below prove the calls wrote null.
    b2Body* returned = reinterpret_cast<b2Body*>(1);
    b2Body* made = nullptr;
    JointHandle spring;
    b2Fixture* added = reinterpret_cast<b2Fixture*>(1);
    ballObject->OnBegin = [&](b2Body* other, b2Contact*) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(0.0f, 4.0f);
        // Returns null while locked; the callback gets the body once it is made after the step.
        returned = world.CreateBody(def, [&](b2Body* body) {
            made = body;
            // After the step the world is unlocked: this one is made at once.
            EXPECT_NE(AddCircle(world, body, 0.25f), nullptr);
        });
        // The distance joint between the ball and the floor is queued the same way and is live
        // after the step.
        spring = PhysicsUtil::CreateDistanceJoint(world, ballObject->Body(), other, 4.0f, 1.0f, false);
        b2CircleShape circle;
        circle.m_radius = 0.1f;
        // Also queued; the third argument ends up as the fixture's number data, as read below.
        added = PhysicsUtil::AddShape(circle, ballObject->Body(), 0.5f);
    };
    ASSERT_TRUE(StepToBegin());
    EXPECT_EQ(returned, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(InWorld(world, made));
    EXPECT_NE(made->GetFixtureList(), nullptr);
    EXPECT_EQ(added, nullptr);
    ASSERT_TRUE(spring);
    EXPECT_GT(spring.As<b2DistanceJoint>()->GetStiffness(), 0.0f);
    int fixtures = 0;
    for (b2Fixture* f = ball->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        ++fixtures;
        // The queued fixture is the only one with radius 0.1.
        if (f->GetShape()->m_radius == 0.1f) {
            EXPECT_EQ(PhysicsWorld::FixtureData(f).TryNumber(), 0.5f);
        }
    }
    // The ball's first circle plus the queued one.
    EXPECT_EQ(fixtures, 2);
}

TEST_F(Deferral, AHookExceptionIsRethrownAfterTheStepWithItsChangesInPlace) {
    ballObject->OnBegin = [&](b2Body*, b2Contact*) {
        world.SetType(ballObject->Body(), b2_staticBody);
        // Thrown after a change has been queued.
        throw std::runtime_error("hook failed");
    };
    // The exception leaves StepToBegin only after the step has unlocked the world and applied the
    // queued change.
    EXPECT_THROW(StepToBegin(), std::runtime_error);
    EXPECT_FALSE(world.IsLocked());
    EXPECT_EQ(ball->GetType(), b2_staticBody);
    // Removes the throwing hook along with StepToBegin's wrapper around it, so no later begin can
    // throw again.
    ballObject->OnBegin = nullptr;
    EXPECT_NO_THROW(world.Step(Dt));
}

TEST_F(Deferral, BadInputIsRefusedBeforeItReachesBox2D) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // dt must be finite and not negative; zero is accepted.
    for (float dt : {nan, inf, -0.1f})
        EXPECT_THROW(world.Step(dt), tarvel2d::ArgumentOutOfRangeException) << dt;
    EXPECT_NO_THROW(world.Step(0.0f));

    b2BodyDef def;
    def.position.Set(nan, 0.0f);
    EXPECT_THROW(world.CreateBody(def), tarvel2d::ArgumentException);
    EXPECT_THROW(world.SetTransform(ball, {0.0f, inf}, 0.0f), tarvel2d::ArgumentException);
    EXPECT_THROW(world.SetMassData(ball, b2MassData{nan, {0.0f, 0.0f}, 1.0f}), tarvel2d::ArgumentException);
    // An inertia below m·|c|² would make Box2D abort.
    EXPECT_THROW(world.SetMassData(ball, b2MassData{1.0f, {2.0f, 0.0f}, 1.0f}), tarvel2d::ArgumentException);
    b2WeldJointDef same;
    same.bodyA = ball;
    same.bodyB = ball;
    // A joint needs two distinct bodies.
    EXPECT_THROW(world.CreateJoint(same), tarvel2d::ArgumentException);
    PhysicsWorld other({0.0f, 0.0f});
    b2Body* foreign = MakeBody(other, {0.0f, 0.0f});
    // The body belongs to a different world.
    EXPECT_THROW(world.DestroyBody(foreign), tarvel2d::ArgumentException);
    EXPECT_THROW(PhysicsUtil::Move(ball, {nan, 0.0f}, 0.0f, 0.5f, Dt), tarvel2d::ArgumentException);
    // None of the refused calls changed the world: still the floor and the ball, at a valid
    // position.
    EXPECT_EQ(BodyCount(world), 2);
    EXPECT_TRUE(ball->GetPosition().IsValid());
}

} // namespace
} // namespace lumbrix::test
