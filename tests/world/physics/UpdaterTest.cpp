/*
 * Tests PhysicsUpdater's per-frame walk over the world's bodies, which calls Update on each body's
 * game object, and BodyClip's binding to its body. Every Recorder made through Object shares one
 * order vector, so Frame clears it, runs one 1/30 s update and returns the names in the order the
 * walk called them. Other tests cover the first update and the clip following its body, moving an
 * object to a new body, and objects outliving their world.
 */
#include "PhysicsTestKit.h"

#include "content/levels/Hashtable.h"
#include "engine/scene/Node.h"
#include "engine/util/Exceptions.h"
#include "world/physics/PhysicsUpdater.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumbrix::test {
namespace {

class Updater : public ::testing::Test {
protected:
    PhysicsWorld world{{0.0f, 0.0f}};
    PhysicsUpdater updater{world};
    std::shared_ptr<std::vector<HookEvent>> log = std::make_shared<std::vector<HookEvent>>();
    std::shared_ptr<std::vector<std::string>> order = std::make_shared<std::vector<std::string>>();

    std::shared_ptr<Recorder> Object(const std::string& name, b2Body* body) {
        auto object = BodyClip::Make<Recorder>(name, body, log);
        object->UpdateOrder = order;
        return object;
    }
    // Clears first so only this frame's calls are returned.
    std::vector<std::string> Frame() {
        order->clear();
        updater.Update(1.0f / 30.0f);
        return *order;
    }
};

TEST_F(Updater, WalksBodiesInJoinOrderOncePerBodyOfAnObject) {
    MakeBody(world, {0.0f, 0.0f}, b2_staticBody); // no object: skipped
    auto one = Object("one", MakeBody(world, {1.0f, 0.0f}));
    auto two = Object("two", MakeBody(world, {2.0f, 0.0f}));
    auto three = Object("three", MakeBody(world, {3.0f, 0.0f}));
    // A second body carrying "two", as a rope's parts carry their rope.
    world.SetBodyData(MakeBody(world, {4.0f, 0.0f}), PhysicsUserData::Object(two));
    b2Body* number = MakeBody(world, {5.0f, 0.0f});
    world.SetFixtureData(AddCircle(world, number, 0.1f), PhysicsUserData::Number(1.0f));
    // Number data on the body or its fixture is not a game object and is passed over.
    world.SetBodyData(number, PhysicsUserData::Number(2.0f)); // not a game object: skipped

    // Creation order, with "two" called again for the second body that carries it.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"one", "two", "three", "two"}));
}

TEST_F(Updater, BodiesMadeDuringTheWalkJoinTheNextOneAndDestroyedOnesAreSkipped) {
    auto one = Object("one", MakeBody(world, {1.0f, 0.0f}));
    auto two = Object("two", MakeBody(world, {2.0f, 0.0f}));
    auto three = Object("three", MakeBody(world, {3.0f, 0.0f}));
    std::shared_ptr<Recorder> made;
    // Acts only on the first frame.
    one->OnUpdate = [&] {
        if (made)
            return;
        world.DestroyBody(three->Body());
        // Box2D's allocator hands the freed block straight out again: the new body may sit where
        // "three" was, and must still wait for the next walk.
        made = Object("made", MakeBody(world, {4.0f, 0.0f}));
    };
    two->OnUpdate = [&] {
        // Destroys a body already walked this frame, which must not disturb the rest of the walk.
        if (one->Body() != nullptr)
            world.DestroyBody(one->Body()); // already walked this frame
    };

    // Frame one: three was destroyed before its turn, and made waits for the next walk.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(three->Body(), nullptr);
    EXPECT_EQ(one->Body(), nullptr);
    // Frame two: one is gone, and made follows two.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"two", "made"}));
}

TEST_F(Updater, FirstUpdateRunsOnceThenTheClipFollowsTheBody) {
    auto config = std::make_shared<Hashtable>();
    // The 90 here shows up as π/2 subtracted from the body's angle in the clip's rotation.
    config->Set("rotationOffset", LevelValue(std::string("90")));
    auto clip = std::make_shared<tarvel2d::Node>();
    b2Body* body = MakeBody(world, {3.0f, 6.0f});
    auto object = BodyClip::Make<Recorder>("object", body, log, clip, config);

    // True until the first update has run.
    EXPECT_TRUE(*object->FirstUpdatePending());
    updater.Update(0.02f);
    EXPECT_FALSE(*object->FirstUpdatePending());
    EXPECT_EQ(object->FirstUpdates, 1);
    // The expected values scale the body's position by 30: 3 × 30 = 90 and 6 × 30 = 180.
    EXPECT_NEAR(clip->Position().X, 90.0f, 1e-3f);
    EXPECT_NEAR(clip->Position().Y, 180.0f, 1e-3f);
    EXPECT_FLOAT_EQ(clip->Rotation(), -3.1415927f / 2.0f);

    world.SetTransform(body, {-1.5f, 0.3f}, 1.0f);
    updater.Update(0.02f);
    EXPECT_EQ(object->FirstUpdates, 1);
    // No further FirstUpdate; −1.5 × 30 = −45, 0.3 × 30 = 9, and the rotation becomes 1 − π/2.
    EXPECT_NEAR(clip->Position().X, -45.0f, 1e-3f);
    EXPECT_NEAR(clip->Position().Y, 9.0f, 1e-3f);
    EXPECT_FLOAT_EQ(clip->Rotation(), 1.0f - 3.1415927f / 2.0f);
    // PositionVec reads the body's position in world units, not the clip's.
    EXPECT_EQ(object->PositionVec(), tarvel2d::Vector2(-1.5f, 0.3f));
}

TEST_F(Updater, TheBodySetterMovesTheUserDataAndNothingOutlivesItsOwner) {
    b2Body* first = MakeBody(world, {0.0f, 0.0f});
    b2Body* second = MakeBody(world, {1.0f, 0.0f});
    auto object = Object("object", first);
    EXPECT_EQ(PhysicsWorld::ObjectOf(first), object);

    object->SetBody(second);
    // The old body's user data is cleared when the object moves.
    EXPECT_TRUE(PhysicsWorld::BodyData(first).IsNull());
    EXPECT_EQ(PhysicsWorld::ObjectOf(second), object);

    // An object that is gone reads as no user data, and its body no longer names it.
    object.reset();
    EXPECT_EQ(PhysicsWorld::ObjectOf(second), nullptr);
    EXPECT_TRUE(PhysicsWorld::BodyData(second).IsNull());
    // No object is left for the walk to call.
    EXPECT_EQ(Frame(), std::vector<std::string>{});

    // An object must be shared before it takes a body.
    Recorder unshared("unshared", nullptr, log);
    EXPECT_THROW(unshared.SetBody(first), tarvel2d::InvalidOperationException);
    EXPECT_THROW(unshared.PositionVec(), tarvel2d::InvalidOperationException);
}

// The world lives only inside the inner block, so the object and the joint handle outlive it.
TEST(UpdaterWorld, ObjectsThatOutliveTheirWorldForgetItsBodies) {
    auto log = std::make_shared<std::vector<HookEvent>>();
    std::shared_ptr<Recorder> object;
    JointHandle joint;
    {
        PhysicsWorld world({0.0f, 0.0f});
        b2Body* a = MakeBody(world, {0.0f, 0.0f});
        b2Body* b = MakeBody(world, {1.0f, 0.0f});
        object = BodyClip::Make<Recorder>("object", a, log);
        b2WeldJointDef weld;
        weld.Initialize(a, b, {0.5f, 0.0f});
        joint = world.CreateJoint(weld);
        ASSERT_TRUE(joint);
    }
    EXPECT_EQ(object->Body(), nullptr);
    EXPECT_FALSE(joint);
    // Update runs with no body left to follow.
    EXPECT_NO_THROW(object->Update(0.02f));
}

} // namespace
} // namespace lumbrix::test
