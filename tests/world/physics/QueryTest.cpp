/*
 * Tests PhysicsUtil's lookups over a PhysicsWorld: fixtures by box or point, game objects by type,
 * interface or predicate, touching and sensor tests, and body predicates and per-fixture setters.
 * KindA and KindB are Recorder subclasses told apart only by KindB's IRestartable interface, so
 * typed and interface queries can be checked separately. The shared world has no gravity, so
 * bodies stay where they are made unless a test builds its own falling world.
 */
#include "PhysicsTestKit.h"

#include "engine/util/Exceptions.h"
#include "world/capabilities/IRestartable.h"
#include "world/physics/PhysicsUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>

namespace lumbrix::test {
namespace {

class KindA : public Recorder {
public:
    using Recorder::Recorder;
};
// Implements IRestartable so interface queries find it and not KindA.
class KindB : public Recorder, public IRestartable {
public:
    using Recorder::Recorder;
    // Nothing to restart; only the interface matters.
    void Restart() override {}
};

class Queries : public ::testing::Test {
protected:
    PhysicsWorld world{{0.0f, 0.0f}};
    std::shared_ptr<std::vector<HookEvent>> log = std::make_shared<std::vector<HookEvent>>();

    // The returned pointers keep the objects alive for the test.
    template <class T> std::shared_ptr<T> Object(const std::string& name, b2Body* body) {
        return BodyClip::Make<T>(name, body, log);
    }
    static bool Contains(const std::vector<b2Fixture*>& list, const b2Fixture* f) {
        return std::find(list.begin(), list.end(), f) != list.end();
    }
};

TEST_F(Queries, BoxQueryListsTheFixturesWhoseBoxesOverlap) {
    // An empty world reports nothing, even for a large box.
    EXPECT_TRUE(PhysicsUtil::Query(world, PhysicsUtil::CreateAABB({0.0f, 0.0f}, 100.0f, 100.0f)).empty());

    b2Fixture* near = AddCircle(world, MakeBody(world, {0.0f, 0.0f}), 0.5f);
    b2Fixture* touching = AddBox(world, MakeBody(world, {3.0f, 0.0f}, b2_staticBody), 0.5f, 0.5f);
    b2Fixture* far = AddCircle(world, MakeBody(world, {10.0f, 0.0f}), 0.5f);

    // Width and height are full sizes: centre 1.5 and width 3 give x from 0 to 3, and height 2
    // gives y from -1 to 1.
    const b2AABB box = PhysicsUtil::CreateAABB({1.5f, 0.0f}, 3.0f, 2.0f);
    EXPECT_FLOAT_EQ(box.lowerBound.x, 0.0f);
    EXPECT_FLOAT_EQ(box.upperBound.y, 1.0f);
    const auto found = PhysicsUtil::Query(world, box);
    // near spans x -0.5 to 0.5 and touching spans 2.5 to 3.5, both overlapping 0 to 3; far at 10
    // does not.
    EXPECT_EQ(found.size(), 2u);
    EXPECT_TRUE(Contains(found, near));
    EXPECT_TRUE(Contains(found, touching));
    EXPECT_FALSE(Contains(found, far));
}

TEST_F(Queries, PointQueryTestsShapesAndIgnoresEdges) {
    b2Body* ground = MakeBody(world, {0.0f, 0.0f}, b2_staticBody);
    b2EdgeShape edge;
    // An edge has no area, so a point test never hits it.
    edge.SetTwoSided({-5.0f, 0.0f}, {5.0f, 0.0f});
    b2FixtureDef edgeDef;
    edgeDef.shape = &edge;
    b2Fixture* edgeFixture = world.CreateFixture(ground, edgeDef);
    b2Fixture* circle = AddCircle(world, MakeBody(world, {0.0f, 2.0f}), 1.0f);
    b2Fixture* box = AddBox(world, MakeBody(world, {4.0f, 4.0f}), 1.0f, 1.0f);
    // A circle off its body's origin, on a body turned a quarter: its centre is at (0, -5).
    b2Body* turned = MakeBody(world, {0.0f, -6.0f});
    // Turned a quarter after creation; the fixture is added afterwards.
    world.SetTransform(turned, {0.0f, -6.0f}, b2_pi / 2.0f);
    // The local centre (1, 0) turned by π/2 becomes (0, 1), and (0, -6) + (0, 1) = (0, -5).
    b2Fixture* offset = AddCircle(world, turned, 0.5f, {1.0f, 0.0f});

    struct Case {
        tarvel2d::Vector2 point;
        b2Fixture* expected;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, nullptr},  // on the edge
        {{2.0f, 0.0f}, nullptr},  // on the edge
        {{1.0f, 2.0f}, circle},   // exactly on the rim
        {{0.0f, 3.02f}, nullptr}, // just outside the rim, inside its box
        {{0.0f, 2.5f}, circle},   //
        {{4.5f, 4.5f}, box},      //
        {{5.5f, 4.0f}, nullptr},  //
        {{0.0f, -5.0f}, offset},  // the turned circle's centre
        {{1.0f, -6.0f}, nullptr}, // where it would be unturned
    };
    for (const Case& c : cases) {
        const auto found = PhysicsUtil::Query(world, c.point);
        SCOPED_TRACE(testing::Message() << c.point);
        EXPECT_FALSE(Contains(found, edgeFixture));
        if (c.expected == nullptr) {
            EXPECT_TRUE(found.empty());
        } else {
            // Stops at the first point that hits more than one fixture.
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0], c.expected);
        }
    }
}

TEST_F(Queries, KindQueryGivesTheFirstObjectOfTheKindInReportOrder) {
    // Four circles of radius 0.3 clustered round the origin: one KindB, two KindA and a body with
    // no object.
    auto b = Object<KindB>("b", MakeBody(world, {0.0f, 0.0f}));
    AddCircle(world, b->Body(), 0.3f);
    auto a1 = Object<KindA>("a1", MakeBody(world, {0.4f, 0.0f}));
    AddCircle(world, a1->Body(), 0.3f);
    auto a2 = Object<KindA>("a2", MakeBody(world, {-0.4f, 0.0f}));
    AddCircle(world, a2->Body(), 0.3f);
    b2Body* plain = MakeBody(world, {0.0f, 0.4f});
    AddCircle(world, plain, 0.3f);

    // Walks the box query's report in order to find the first KindA, since whether a1 or a2 comes
    // first depends on that order.
    std::shared_ptr<BodyClip> expectedA;
    for (b2Fixture* f : PhysicsUtil::Query(world, PhysicsUtil::CreateAABB({0.0f, 0.0f}, 2.0f, 2.0f))) {
        auto object = PhysicsWorld::TryObjectOf(f->GetBody());
        if (!expectedA && std::dynamic_pointer_cast<KindA>(object))
            expectedA = object;
    }
    EXPECT_EQ(PhysicsUtil::Query<KindA>(world, {0.0f, 0.0f}, 1.0f), expectedA);
    // b is the only IRestartable.
    EXPECT_EQ(PhysicsUtil::Query<IRestartable>(world, {0.0f, 0.0f}, 1.0f), b);
    EXPECT_EQ(PhysicsUtil::Query<KindA>(world, {20.0f, 0.0f}, 1.0f), nullptr);

    // A number instead of an object: the typed query now throws, whereas a body with no user data
    // was passed over.
    world.SetBodyData(plain, PhysicsUserData::Number(3.0f));
    EXPECT_THROW(PhysicsUtil::Query<KindA>(world, {0.0f, 0.0f}, 1.0f), tarvel2d::InvalidCastException);
}

TEST_F(Queries, PredicateQueryListsAnObjectOncePerFixture) {
    // Two fixtures on one body, so the object is reported once for each.
    auto pair = Object<KindA>("pair", MakeBody(world, {0.0f, 0.0f}));
    AddCircle(world, pair->Body(), 0.2f, {-0.3f, 0.0f});
    AddCircle(world, pair->Body(), 0.2f, {0.3f, 0.0f});
    auto other = Object<KindB>("other", MakeBody(world, {0.0f, 0.5f}));
    AddCircle(world, other->Body(), 0.2f);

    // Empty argument; the type predicate ignores it.
    const auto kindA = PhysicsUtil::Query(world, {0.0f, 0.0f}, 1.0f, &PhysicsUtil::TypePredicate<KindA>, {});
    ASSERT_EQ(kindA.size(), 2u);
    EXPECT_EQ(kindA[0], pair);
    EXPECT_EQ(kindA[1], pair);
    const auto restartable =
        PhysicsUtil::Query(world, {0.0f, 0.0f}, 1.0f, &PhysicsUtil::InterfacePredicate<IRestartable>, {});
    EXPECT_EQ(restartable, std::vector<std::shared_ptr<BodyClip>>{other});
    // The argument reaches the predicate.
    const auto named = PhysicsUtil::Query(
        world, {0.0f, 0.0f}, 1.0f,
        [](BodyClip& candidate, const std::any& name) {
            // Every object here is a Recorder, so the cast holds; the std::any must hold a
            // std::string or any_cast throws.
            return static_cast<Recorder&>(candidate).Name == std::any_cast<std::string>(name);
        },
        std::string("other"));
    EXPECT_EQ(named, std::vector<std::shared_ptr<BodyClip>>{other});
    // No fixture near (9, 9).
    EXPECT_TRUE(
        PhysicsUtil::Query(world, {9.0f, 9.0f}, 1.0f, &PhysicsUtil::TypePredicate<KindA>, {}).empty());
}

TEST_F(Queries, TouchingAndSensorTests) {
    PhysicsWorld falling({0.0f, -10.0f});
    b2Body* floor = MakeBody(falling, {0.0f, 0.0f}, b2_staticBody);
    AddBox(falling, floor, 3.0f, 0.5f);
    // The floor object is KindB, so it matches both the type and the interface touch tests.
    auto floorObject = BodyClip::Make<KindB>("floor", floor, log);
    b2Body* ball = MakeBody(falling, {0.0f, 1.2f});
    AddCircle(falling, ball, 0.5f);
    // The static ghost starts at the ball's position and, at radius 0.6, still overlaps it after
    // the ball lands.
    b2Body* ghost = MakeBody(falling, {0.0f, 1.2f}, b2_staticBody);
    auto ghostObject = BodyClip::Make<KindA>("ghost", ghost, log);
    // Set before the ghost has any fixture; the test expects IsSensor to say true both then and
    // after a sensor fixture is added.
    PhysicsUtil::SetSensor(ghost, true); // no fixtures yet
    EXPECT_TRUE(PhysicsUtil::IsSensor(ghost));
    AddCircle(falling, ghost, 0.6f)->SetSensor(true);
    EXPECT_TRUE(PhysicsUtil::IsSensor(ghost));
    EXPECT_FALSE(PhysicsUtil::IsSensor(ball));

    // One second of steps: the ball starts 0.2 above the floor and lands well within that time.
    for (int i = 0; i < 60; ++i)
        falling.Step(1.0f / 60.0f);
    EXPECT_TRUE(PhysicsUtil::IsTouching<KindB>(ball));
    EXPECT_TRUE(PhysicsUtil::IsTouching<IRestartable>(ball));
    // The ghost overlaps the ball, but through a sensor: no touch of its kind.
    EXPECT_FALSE(PhysicsUtil::IsTouching<KindA>(ball));
    EXPECT_TRUE(PhysicsUtil::IsTouching(ball, floor));
    EXPECT_TRUE(PhysicsUtil::IsTouching(ball, ghost)); // sensors count here
    // Two static bodies never get a contact in Box2D.
    EXPECT_FALSE(PhysicsUtil::IsTouching(floor, ghost));
    bool sensorContact = false;
    // Looks for the ball's contact with the ghost and checks that it is a sensor contact.
    for (b2ContactEdge* e = ball->GetContactList(); e != nullptr; e = e->next)
        sensorContact = sensorContact || (e->other == ghost && PhysicsUtil::IsSensor(e->contact));
    EXPECT_TRUE(sensorContact);
}

TEST_F(Queries, BodyPredicatesAndFilters) {
    b2Body* dynamicBody = MakeBody(world, {0.0f, 0.0f});
    b2Body* staticBody = MakeBody(world, {0.0f, 0.0f}, b2_staticBody);
    b2Body* kinematicBody = MakeBody(world, {0.0f, 0.0f}, b2_kinematicBody);
    EXPECT_TRUE(PhysicsUtil::DynamicBodyPredicate(dynamicBody));
    EXPECT_TRUE(PhysicsUtil::DynamicObjectPredicate(dynamicBody));
    EXPECT_FALSE(PhysicsUtil::DynamicBodyPredicate(kinematicBody));
    EXPECT_TRUE(PhysicsUtil::StaticBodyPredicate(staticBody));
    EXPECT_TRUE(PhysicsUtil::KinematicObjectPredicate(kinematicBody));
    EXPECT_FALSE(PhysicsUtil::KinematicObjectPredicate(staticBody));
    // A null body is refused rather than read.
    EXPECT_THROW(PhysicsUtil::DynamicObjectPredicate(nullptr), tarvel2d::ArgumentNullException);

    AddCircle(world, dynamicBody, 0.5f, {0.0f, 0.0f}, 1.0f);
    AddBox(world, dynamicBody, 0.5f, 0.5f, {2.0f, 0.0f}, 1.0f);
    // Applied to each fixture on the body; in Box2D a negative group keeps fixtures of that group
    // from colliding with each other.
    PhysicsUtil::SetGroupIndex(dynamicBody, -3);
    for (b2Fixture* f = dynamicBody->GetFixtureList(); f != nullptr; f = f->GetNext())
        EXPECT_EQ(f->GetFilterData().groupIndex, -3);

    const float before = dynamicBody->GetMass();
    PhysicsUtil::SetDensity(dynamicBody, 2.0f);
    // The mass follows the new density at once, so doubling the density from 1 to 2 doubles it.
    EXPECT_FLOAT_EQ(dynamicBody->GetMass(), before * 2.0f);
}

} // namespace
} // namespace lumbrix::test
