/*
 * Tests the physics builder helpers against a live Box2D world: level borders, polygon bodies,
 * single shapes, distance and mouse joints, mass overrides and Move. Each test builds its own
 * PhysicsWorld and adds bodies through the test kit's MakeBody, AddBox and AddCircle. It then
 * calls the helper under test and reads the resulting fixtures, joints or body state straight from
 * Box2D, sometimes after stepping the world a fixed number of times by Dt. Several tests also feed
 * bad input and expect a tarvel2d exception with the world left as it was.
 */
#include "PhysicsTestKit.h"

#include "engine/util/Exceptions.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsUpdater.h"
#include "world/physics/PhysicsUtil.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace lumbrix::test {
namespace {

using tarvel2d::Vector2;

// For a w × h level, each side that is switched on gets two parallel edges, the inner on the level
// line and the outer s further out, both overhanging each corner by half that side's length; with
// w = 10, the bottom pair runs from x = -5 to x = 15.
TEST(Borders, EachSideIsTwoParallelEdgesReachingHalfASideBeyondTheLevel) {
    struct Edge {
        b2Vec2 a, b;
    };
    // Prepending each fixture reverses Box2D's list, so the edges come back in creation order and
    // can be matched index by index against the expected lists.
    auto edges = [](b2Body* body) {
        std::vector<Edge> list;
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
            list.insert(list.begin(), {edge->m_vertex1, edge->m_vertex2}); // newest first in Box2D
        }
        return list;
    };
    const float w = 10.0f;
    const float h = 6.0f;
    // The distance between the inner and outer edge of a side, as the expected lists use it.
    const float s = 1.0f / 6.0f;
    struct Case {
        PhysicsUtil::Borders borders;
        std::vector<Edge> expected;
    };
    // Only the first flag set gives the bottom pair at y = 0 and y = -s; the other three flags
    // give left, right and top in that order, inner edge first, with vertical edges running from
    // 1.5h = 9 down to -h/2 = -3.
    const Case cases[] = {
        {{false, false, false, false}, {}},
        {{true, false, false, false}, {{{-w / 2, 0}, {1.5f * w, 0}}, {{-w / 2, -s}, {1.5f * w, -s}}}},
        {{false, true, true, true},
         {{{0, 1.5f * h}, {0, -h / 2}},
          {{-s, 1.5f * h}, {-s, -h / 2}},
          {{w, 1.5f * h}, {w, -h / 2}},
          {{w + s, 1.5f * h}, {w + s, -h / 2}},
          {{-w / 2, h}, {1.5f * w, h}},
          {{-w / 2, h + s}, {1.5f * w, h + s}}}},
    };
    for (const Case& c : cases) {
        PhysicsWorld world({0.0f, -10.0f});
        b2Body* ground = MakeBody(world, {0.0f, 0.0f}, b2_staticBody);
        PhysicsUtil::CreateLevelBorders(ground, {w, h}, c.borders);
        const auto made = edges(ground);
        ASSERT_EQ(made.size(), c.expected.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(made[i].a.x, c.expected[i].a.x, 1e-5f);
            EXPECT_NEAR(made[i].a.y, c.expected[i].a.y, 1e-5f);
            EXPECT_NEAR(made[i].b.x, c.expected[i].b.x, 1e-5f);
            EXPECT_NEAR(made[i].b.y, c.expected[i].b.y, 1e-5f);
        }
        // Every border fixture must be a two-sided edge of radius 0.01 with friction 0.2 and
        // density 0, not a sensor, in category 1 colliding with all 16 mask bits, and with no
        // user-data kind.
        for (b2Fixture* f = ground->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
            EXPECT_FALSE(edge->m_oneSided);
            EXPECT_FLOAT_EQ(edge->m_radius, 0.01f);
            EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
            EXPECT_FLOAT_EQ(f->GetDensity(), 0.0f);
            EXPECT_FALSE(f->IsSensor());
            EXPECT_EQ(f->GetFilterData().categoryBits, 1);
            EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
            EXPECT_EQ(PhysicsWorld::FixtureData(f).GetKind(), PhysicsUserData::Kind::None);
        }
    }
}

// Gravity pointing up and to the right drives the ball into the top-right corner; after 180 steps
// it must still be inside the 4 × 3 level.
TEST(Borders, ABallStaysInsideLeftRightAndTop) {
    PhysicsWorld world({10.0f, 10.0f}); // pushed up and right
    b2Body* ground = MakeBody(world, {0.0f, 0.0f}, b2_staticBody);
    PhysicsUtil::CreateLevelBorders(ground, {4.0f, 3.0f}, {false, true, true, true});
    b2Body* ball = MakeBody(world, {2.0f, 1.5f});
    AddCircle(world, ball, 0.2f);
    for (int i = 0; i < 180; ++i)
        world.Step(Dt);
    EXPECT_LT(ball->GetPosition().x, 4.0f);
    EXPECT_LT(ball->GetPosition().y, 3.0f);
    // A zero-width level is refused with ArgumentException, even on a ground body that already
    // carries borders.
    EXPECT_THROW(PhysicsUtil::CreateLevelBorders(ground, {0.0f, 3.0f}, {true, false, false, false}),
                 tarvel2d::ArgumentException);
}

// Each list breaks a Box2D polygon rule: fewer than three points, more than Box2D's eight-vertex
// limit, collinear points, points so close they merge into two, near-zero area, or a NaN
// coordinate.
TEST(CreateBox, RefusesVertexListsBox2DWouldAbortOn) {
    PhysicsWorld world({0.0f, -10.0f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<Vector2>> bad = {
        {},
        {{0, 0}, {1, 0}},
        {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}, // nine
        {{0, 0}, {1, 0}, {2, 0}},                                                       // collinear
        {{0, 0}, {1, 0}, {1.0005f, 0}, {0.0005f, 0.001f}},                              // welds to two
        {{0, 0}, {1, 0}, {0.5f, 1e-7f}},                                                // no area
        {{0, 0}, {1, 0}, {nan, 1}},
    };
    for (const auto& vertices : bad) {
        SCOPED_TRACE(vertices.size());
        EXPECT_THROW(PhysicsUtil::CreateBox(world, {0, 0}, vertices, false, 1.0f, true),
                     tarvel2d::InvalidDataException);
    }
    // A refused call must not leave a half-built body behind in the world.
    EXPECT_EQ(BodyCount(world), 0);
}

TEST(CreateBox, MakesAPlacedPolygonBodyWithTheDefaultFrictionAndItsContactsAtOnce) {
    PhysicsWorld world({0.0f, 0.0f});
    b2Body* floor = MakeBody(world, {2.0f, 3.0f}, b2_staticBody);
    AddBox(world, floor, 1.0f, 1.0f);
    // Clockwise on purpose: Box2D orders the hull itself.
    b2Body* box = PhysicsUtil::CreateBox(world, {2.0f, 3.5f},
                                         {{-1, -0.5f}, {-1, 0.5f}, {1, 0.5f}, {1, -0.5f}}, true, 0.5f, true);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetType(), b2_dynamicBody);
    EXPECT_EQ(box->GetPosition(), b2Vec2(2.0f, 3.5f));
    EXPECT_EQ(box->GetAngle(), 0.0f);
    b2Fixture* fixture = box->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(fixture->GetNext(), nullptr);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), Box2DConfig::DefaultConfig().Friction);
    EXPECT_TRUE(fixture->IsSensor());
    EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, 0.01f);
    EXPECT_EQ(PhysicsWorld::FixtureData(fixture).TryNumber(), 0.5f);
    EXPECT_NEAR(box->GetMass(), 0.5f * 2.0f, 1e-4f);
    // It overlaps the floor: the contact is there before any step.
    EXPECT_NE(box->GetContactList(), nullptr);

    // With both flags false the body is static and its single fixture is solid rather than a
    // sensor.
    b2Body* still = PhysicsUtil::CreateBox(world, {9, 9}, {{0, 0}, {1, 0}, {0, 1}}, false, 1.0f, false);
    EXPECT_EQ(still->GetType(), b2_staticBody);
    EXPECT_FALSE(still->GetFixtureList()->IsSensor());
}

// Friction 1.0 here matches the default config's Friction, and a density of 0 is still stored as
// the user number rather than being left out.
TEST(AddShape, CopiesTheShapeAndStoresTheDensityAsUserData) {
    PhysicsWorld world({0.0f, 0.0f});
    b2Body* body = MakeBody(world, {0.0f, 0.0f});
    b2CircleShape circle;
    circle.m_radius = 0.1f;
    b2Fixture* fixture = PhysicsUtil::AddShape(circle, body, 0.0f);
    circle.m_radius = 5.0f; // the fixture kept its own copy
    EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, 0.1f);
    EXPECT_EQ(PhysicsWorld::FixtureData(fixture).TryNumber(), 0.0f);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 1.0f);
}

TEST(DistanceJoint, RestLengthIsTheDistanceButAtLeastTheLinearSlop) {
    PhysicsWorld world({0.0f, -10.0f});
    b2Body* anchor = MakeBody(world, {0.0f, 0.0f}, b2_staticBody);
    b2Body* same = MakeBody(world, {0.0f, 0.0f});
    AddCircle(world, same, 0.2f);
    b2Body* apart = MakeBody(world, {3.0f, 4.0f});
    AddCircle(world, apart, 0.2f);

    JointHandle zero = PhysicsUtil::CreateDistanceJoint(world, anchor, same, 0.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(zero.As<b2DistanceJoint>()->GetLength(), 0.005f);
    EXPECT_TRUE(zero.Get()->GetCollideConnected());
    JointHandle five = PhysicsUtil::CreateDistanceJoint(world, anchor, apart, 2.0f, 0.5f, false);
    auto* joint = five.As<b2DistanceJoint>();
    // The body at (3, 4) sits 5 from the anchor at the origin.
    EXPECT_FLOAT_EQ(joint->GetLength(), 5.0f);
    EXPECT_FALSE(joint->GetCollideConnected());
    EXPECT_EQ(joint->GetLocalAnchorA(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(joint->GetLocalAnchorB(), b2Vec2(0.0f, 0.0f));
    const float omega = 2.0f * b2_pi * 2.0f;
    EXPECT_NEAR(joint->GetStiffness(), apart->GetMass() * omega * omega, 1e-3f);
    EXPECT_NEAR(joint->GetDamping(), 2.0f * apart->GetMass() * 0.5f * omega, 1e-4f);
    EXPECT_THROW(PhysicsUtil::CreateDistanceJoint(world, anchor, anchor, 1.0f, 1.0f, false),
                 tarvel2d::ArgumentException);
}

// hz = 1 makes a spring, while hz = 0 gives a rigid link that holds the weight at its initial
// length of 2.
TEST(DistanceJoint, ASoftJointStretchesUnderLoadAndARigidOneDoesNot) {
    PhysicsWorld world({0.0f, -10.0f});
    auto hang = [&](float x, float hz) {
        b2Body* anchor = MakeBody(world, {x, 10.0f}, b2_staticBody);
        b2Body* weight = MakeBody(world, {x, 8.0f});
        AddCircle(world, weight, 0.3f);
        PhysicsUtil::CreateDistanceJoint(world, anchor, weight, hz, 1.0f, false);
        return weight;
    };
    b2Body* soft = hang(0.0f, 1.0f);
    b2Body* rigid = hang(5.0f, 0.0f);
    for (int i = 0; i < 180; ++i)
        world.Step(Dt);
    // At rest the spring stretches by g / ω² ≈ 0.25.
    EXPECT_NEAR(10.0f - soft->GetPosition().y, 2.0f + 10.0f / ((2 * b2_pi) * (2 * b2_pi)), 0.03f);
    EXPECT_NEAR(10.0f - rigid->GetPosition().y, 2.0f, 0.01f);
}

// Copies of a JointHandle share one state, so when destroying body a also takes its joint, the
// destruction listener clears both ab and copy, while bc is left alone.
TEST(Joints, TheDestructionListenerClearsHeldJointHandles) {
    PhysicsWorld world({0.0f, 0.0f});
    b2Body* a = MakeBody(world, {0.0f, 0.0f});
    b2Body* b = MakeBody(world, {1.0f, 0.0f});
    b2Body* c = MakeBody(world, {2.0f, 0.0f});
    JointHandle ab = PhysicsUtil::CreateDistanceJoint(world, a, b, 1.0f, 1.0f, false);
    JointHandle copy = ab;
    JointHandle bc = PhysicsUtil::CreateDistanceJoint(world, b, c, 0.0f, 0.0f, false);
    ASSERT_TRUE(ab && bc);

    world.DestroyBody(a); // takes its joint with it
    EXPECT_FALSE(ab);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(bc);
    // DestroyJoint on an already cleared handle is a no-op; on a live one it destroys the joint
    // and clears the handle, leaving no joints in the world.
    world.DestroyJoint(ab); // nothing left to destroy
    world.DestroyJoint(bc);
    EXPECT_FALSE(bc);
    EXPECT_EQ(world.World().GetJointCount(), 0);
}

// SetMassData records an override that the world keeps reapplying. Kinematic drops the mass and
// spring stiffness to 0, and going back to dynamic restores 5 and recomputes k = 5·ω². Removing a
// fixture keeps the override. ResetMassData clears it and returns to the shape mass: a 1 × 1 box
// of density 1 plus a density-0 circle gives 1. That value then survives a static/dynamic round
// trip.
TEST(Mass, AnOverrideIsKeptAcrossSetTypeAndFixtureRemovalAndSpringsFollowTheMass) {
    PhysicsWorld world({0.0f, 0.0f});
    b2Body* anchor = MakeBody(world, {0.0f, 3.0f}, b2_staticBody);
    b2Body* body = MakeBody(world, {0.0f, 0.0f});
    AddBox(world, body, 0.5f, 0.5f, {0.0f, 0.0f}, 1.0f);
    b2Fixture* extra = AddCircle(world, body, 0.2f, {1.0f, 0.0f}, 0.0f);
    JointHandle spring = PhysicsUtil::CreateDistanceJoint(world, anchor, body, 2.0f, 0.5f, false);
    const float omega = 2.0f * b2_pi * 2.0f;

    world.SetMassData(body, b2MassData{5.0f, {0.0f, 0.0f}, 2.0f});
    EXPECT_FLOAT_EQ(body->GetMass(), 5.0f);
    EXPECT_NEAR(spring.As<b2DistanceJoint>()->GetStiffness(), 5.0f * omega * omega, 1e-2f);

    world.SetType(body, b2_kinematicBody);
    EXPECT_FLOAT_EQ(body->GetMass(), 0.0f);
    EXPECT_FLOAT_EQ(spring.As<b2DistanceJoint>()->GetStiffness(), 0.0f);
    world.SetType(body, b2_dynamicBody);
    EXPECT_FLOAT_EQ(body->GetMass(), 5.0f);
    EXPECT_NEAR(spring.As<b2DistanceJoint>()->GetStiffness(), 5.0f * omega * omega, 1e-2f);

    world.DestroyFixture(extra);
    EXPECT_FLOAT_EQ(body->GetMass(), 5.0f);

    world.ResetMassData(body);
    EXPECT_FLOAT_EQ(body->GetMass(), 1.0f);
    EXPECT_FALSE(world.MassOverride(body).has_value());
    world.SetType(body, b2_staticBody);
    world.SetType(body, b2_dynamicBody);
    EXPECT_FLOAT_EQ(body->GetMass(), 1.0f);
}

// A tiny shape far from the body's origin has no inertia left about its centre once rounded; Box2D
// aborts on that, so the shape is refused as bad data and the body stays as it was.
TEST(Mass, AShapeTooSmallToTurnAboutItsCentreIsRefusedAndLaterChangesKeepTheBodyFromTurning) {
    PhysicsWorld world({0.0f, -10.0f});
    b2Body* body = MakeBody(world, {0.0f, 0.0f});
    // The exception comes out of AddCircle, and the body must still have no fixtures at all.
    EXPECT_THROW(AddCircle(world, body, 0.001f, {1000.0f, 0.0f}, 1.0f), tarvel2d::InvalidDataException);
    EXPECT_EQ(body->GetFixtureList(), nullptr);

    // Static, the same shape is fine; turning the body dynamic then keeps its rotation fixed.
    b2Body* still = MakeBody(world, {0.0f, 0.0f}, b2_staticBody);
    AddCircle(world, still, 0.001f, {1000.0f, 0.0f}, 1.0f);
    world.SetType(still, b2_dynamicBody);
    EXPECT_TRUE(still->IsFixedRotation());
    EXPECT_GT(still->GetMass(), 0.0f);

    // Removing the part that gave a body its inertia leaves the rest unable to turn.
    b2Body* pair = MakeBody(world, {0.0f, 0.0f});
    b2Fixture* big = AddBox(world, pair, 1.0f, 1.0f, {100.0f, 0.0f}, 1.0f);
    AddCircle(world, pair, 0.001f, {100.0f, 0.0f}, 1.0f);
    EXPECT_FALSE(pair->IsFixedRotation());
    world.DestroyFixture(big);
    EXPECT_TRUE(pair->IsFixedRotation());
    // These steps carry no assertion; the test only needs the solver to run a body left with fixed
    // rotation without failing.
    for (int i = 0; i < 3; ++i)
        world.Step(1.0f / 60.0f);
}

// Mouse joint tuning: k = m·(2π·100)² and c = 2·m·0.7·(2π·100), with the maximum force set to 500
// times the body's mass. Thirty steps must bring the body within 0.05 of the target at x = 1.
TEST(Mass, TheMouseJointPullsAt100HzWithDampingRatio07) {
    PhysicsWorld world({0.0f, 0.0f});
    b2Body* ground = MakeBody(world, {0.0f, 0.0f}, b2_staticBody);
    b2Body* body = MakeBody(world, {0.0f, 0.0f});
    AddCircle(world, body, 0.5f);
    // Grabbed at its centre, then dragged.
    JointHandle mouse =
        PhysicsUtil::CreateMouseJoint(world, ground, body, {0.0f, 0.0f}, 500.0f * body->GetMass());
    auto* joint = mouse.As<b2MouseJoint>();
    ASSERT_NE(joint, nullptr);
    joint->SetTarget({1.0f, 0.0f});
    const float omega = 2.0f * b2_pi * 100.0f;
    EXPECT_NEAR(joint->GetStiffness() / (body->GetMass() * omega * omega), 1.0f, 1e-5f);
    EXPECT_NEAR(joint->GetDamping() / (2.0f * body->GetMass() * 0.7f * omega), 1.0f, 1e-5f);
    for (int i = 0; i < 30; ++i)
        world.Step(Dt);
    EXPECT_NEAR(body->GetPosition().x, 1.0f, 0.05f);
}

// Move jumps the body by the given fraction towards the target position and angle, then sets
// velocities to cover the rest in dt. With fraction 0.5 and dt 0.5, the position is (1.5, 2), the
// velocity (1.5, 2) / 0.5 = (3, 4), the angle 0.5 and the angular velocity 1. When dt ≤ 0 the old
// velocities (5, 5) and 7 stay untouched.
TEST(Move, MovesTheFractionAtOnceAndGivesTheVelocityForTheRest) {
    struct Case {
        float fraction;
        float dt;
        b2Vec2 position;
        b2Vec2 velocity;
        float angle;
        float angularVelocity;
    };
    // From (0, 0) at angle 0 towards (3, 4) at angle 1, moving at (5, 5) and 7 rad/s before.
    const Case cases[] = {
        {1.0f, 0.5f, {3, 4}, {0, 0}, 1.0f, 0.0f},    // a teleport, at rest
        {0.0f, 0.5f, {0, 0}, {6, 8}, 0.0f, 2.0f},    // velocities only
        {0.5f, 0.5f, {1.5f, 2}, {3, 4}, 0.5f, 1.0f}, //
        {0.5f, 0.0f, {1.5f, 2}, {5, 5}, 0.5f, 7.0f}, // dt 0: no velocity set
        {0.5f, -1.0f, {1.5f, 2}, {5, 5}, 0.5f, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fraction " << c.fraction << " dt " << c.dt);
        PhysicsWorld world({0.0f, 0.0f});
        b2Body* body = MakeBody(world, {0.0f, 0.0f});
        body->SetLinearVelocity({5, 5});
        body->SetAngularVelocity(7.0f);
        PhysicsUtil::Move(body, {3, 4}, 1.0f, c.fraction, c.dt);
        EXPECT_NEAR(body->GetPosition().x, c.position.x, 1e-5f);
        EXPECT_NEAR(body->GetPosition().y, c.position.y, 1e-5f);
        EXPECT_NEAR(body->GetAngle(), c.angle, 1e-5f);
        EXPECT_NEAR(body->GetLinearVelocity().x, c.velocity.x, 1e-4f);
        EXPECT_NEAR(body->GetLinearVelocity().y, c.velocity.y, 1e-4f);
        EXPECT_NEAR(body->GetAngularVelocity(), c.angularVelocity, 1e-4f);
    }
}

// Move with fraction 1 puts the ball's centre at y = 0.9, so its bottom at 0.4 overlaps the
// floor's top at 0.5. Box2D creates the contact at once, but it only starts touching, and the
// recorder only logs "begin" with the floor as the other body, once the world steps.
TEST(Move, AMovedBodysContactStartsAtTheNextStep) {
    PhysicsWorld world({0.0f, 0.0f});
    PhysicsUpdater updater(world);
    auto log = std::make_shared<std::vector<HookEvent>>();
    b2Body* floor = MakeBody(world, {0.0f, 0.0f}, b2_staticBody);
    AddBox(world, floor, 1.0f, 0.5f);
    b2Body* ball = MakeBody(world, {0.0f, 5.0f});
    AddCircle(world, ball, 0.5f);
    auto ballObject = BodyClip::Make<Recorder>("ball", ball, log);

    PhysicsUtil::Move(ball, {0.0f, 0.9f}, 0.0f, 1.0f, Dt);
    ASSERT_NE(ball->GetContactList(), nullptr);
    EXPECT_FALSE(ball->GetContactList()->contact->IsTouching());
    EXPECT_TRUE(log->empty());
    world.Step(Dt);
    EXPECT_TRUE(ball->GetContactList()->contact->IsTouching());
    ASSERT_FALSE(log->empty());
    EXPECT_EQ(log->front().Kind, "begin");
    EXPECT_EQ(log->front().Other, floor);
}

} // namespace
} // namespace lumbrix::test
