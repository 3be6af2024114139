// The shape, body and joint processors: body and fixture settings, shapes, revolute joints and the
// body lookup at a point.

#include "BuilderFixture.h"

#include "world/builder/ItemValues.h"
#include "world/builder/JointProcessorBase.h"
#include "world/physics/PhysicsUserData.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace lumbrix::test {
namespace {

using tarvel2d::Vector2;

// Builds small levels from item tables and checks the Box2D bodies, fixtures and revolute joints
// the builder makes from them. FixturesOf and RevoluteJoints walk Box2D's lists, which hold the
// newest entry first, and insert each entry at the front, so index 0 is the first one created. Pin
// turns a config table into a revolute joint item at a point. The tests cover how body and fixture
// keys are read, 64-bit collision bits, bodies with several shapes, which bodies a pin joins,
// joint limits and motor torque, and the body lookup at a point that joints use.
std::vector<b2Fixture*> FixturesOf(b2Body* body) {
    std::vector<b2Fixture*> fixtures;
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
        fixtures.insert(fixtures.begin(), f);
    return fixtures;
}

// A joint of any other type comes out as a null pointer in the list.
std::vector<b2RevoluteJoint*> RevoluteJoints(LumbrixGame& level) {
    std::vector<b2RevoluteJoint*> joints;
    for (b2Joint* j = level.Builder()->World().World().GetJointList(); j != nullptr; j = j->GetNext())
        joints.insert(joints.begin(), dynamic_cast<b2RevoluteJoint*>(j));
    return joints;
}

// Writes type into the given table itself, so the caller's table changes too.
TablePtr Pin(float x, float y, TablePtr config) {
    config->Set("type", Text("editorRevoluteJoint"));
    return Item(x, y, config);
}

TEST_F(BuilderTest, BodyKeysCountByPresenceOrReadAsTheirValues) {
    LumbrixGame& level = Build({
        Box(2, 2, 0.5f, 0.5f, Table({{"id", Text("plain")}})),
        Box(4, 2, 0.5f, 0.5f,
            Table({{"id", Text("falseDynamic")}, {"dynamic", Text("False")}, {"bullet", Text("no")}})),
        Box(6, 2, 0.5f, 0.5f,
            Table({{"id", Text("settled")},
                   {"dynamic", Text("")},
                   {"fixedRotation", Text("TRUE")},
                   {"angularDamping", Text("0.5")}})),
        Box(8, 2, 0.5f, 0.5f,
            Table({{"id", Text("loose")}, {"dynamic", Text("1")}, {"fixedRotation", Text("false")}})),
    });
    // Without a dynamic key the body is static, and without a bullet key it is no bullet.
    b2Body* plain = BodyOf(level, "plain");
    EXPECT_EQ(plain->GetType(), b2_staticBody);
    EXPECT_FALSE(plain->IsBullet());
    // dynamic=False and bullet=no still turn both on: for these keys only presence counts.
    b2Body* falseDynamic = BodyOf(level, "falseDynamic");
    EXPECT_EQ(falseDynamic->GetType(), b2_dynamicBody);
    EXPECT_TRUE(falseDynamic->IsBullet());
    // fixedRotation is read as a boolean regardless of case, so TRUE sets it and false on loose
    // leaves it off.
    b2Body* settled = BodyOf(level, "settled");
    EXPECT_TRUE(settled->IsFixedRotation());
    EXPECT_EQ(settled->GetAngularDamping(), 0.5f);
    EXPECT_EQ(settled->GetPosition(), b2Vec2(6, 2));
    EXPECT_FALSE(BodyOf(level, "loose")->IsFixedRotation());
}

TEST_F(BuilderTest, FixturesTakeTheLevelDefaultsAndTheirOwnSettings) {
    LumbrixGame& level = Build({
        Box(2, 2, 1, 0.5f, Table({{"id", Text("defaults")}, {"dynamic", Text("")}, {"density", Text("5")}})),
        Box(6, 2, 1, 0.5f,
            Table({{"id", Text("set")},
                   {"friction", Text("0.25")},
                   {"restitution", Text("0.5")},
                   {"sensor", Text("True")},
                   {"filterGroup", Text("-3")}})),
    });
    b2Body* defaults = BodyOf(level, "defaults");
    b2Fixture* plain = defaults->GetFixtureList();
    // Friction 1 is not Box2D's own default of 0.2, so it comes from the level's defaults.
    EXPECT_EQ(plain->GetFriction(), 1.0f);
    EXPECT_EQ(plain->GetRestitution(), 0.0f);
    EXPECT_FALSE(plain->IsSensor());
    EXPECT_EQ(plain->GetFilterData().categoryBits, 1);
    EXPECT_EQ(plain->GetFilterData().maskBits, 0xFFFF);
    // Without a fixtureConfig table the fixture's user data has no kind.
    EXPECT_EQ(PhysicsWorld::FixtureData(plain).GetKind(), PhysicsUserData::Kind::None);
    // Every level shape has the density 0.3, whatever "density" says: a 2 x 1 box weighs 0.6.
    EXPECT_NEAR(defaults->GetMass(), 0.6f, 1e-5f);

    b2Fixture* set = BodyOf(level, "set")->GetFixtureList();
    EXPECT_EQ(set->GetFriction(), 0.25f);
    EXPECT_EQ(set->GetRestitution(), 0.5f);
    EXPECT_TRUE(set->IsSensor());
    EXPECT_EQ(set->GetFilterData().groupIndex, -3);
}

TEST_F(BuilderTest, CollisionBitsReadAs64BitNumbersKeepingTheLow16) {
    // Only the low 16 bits stay: 65538 is 0x10002 and keeps 2, 4294967297 is 2^32 + 1 and keeps 1,
    // -1 and 2^63 - 1 have all low bits set and keep 0xFFFF, and -2 keeps 0xFFFE.
    const std::tuple<const char*, const char*, uint16_t, uint16_t> cases[] = {
        {"2", "1", 2, 1},
        {"65538", "65535", 2, 0xFFFF},
        {"4294967297", "-1", 1, 0xFFFF},
        {"-2", "9223372036854775807", 0xFFFE, 0xFFFF},
    };
    for (const auto& [category, mask, wantCategory, wantMask] : cases) {
        LumbrixGame& level = Build(
            {Box(2, 2, 1, 1,
                 Table({{"id", Text("b")}, {"categoryBits", Text(category)}, {"maskBits", Text(mask)}}))});
        const b2Filter filter = BodyOf(level, "b")->GetFixtureList()->GetFilterData();
        EXPECT_EQ(filter.categoryBits, wantCategory) << category;
        EXPECT_EQ(filter.maskBits, wantMask) << mask;
    }
    // Each key alone leaves the other at Box2D's default.
    LumbrixGame& level = Build({Box(2, 2, 1, 1, Table({{"id", Text("b")}, {"maskBits", Text("6")}}))});
    EXPECT_EQ(BodyOf(level, "b")->GetFixtureList()->GetFilterData().categoryBits, 1);
    EXPECT_EQ(BodyOf(level, "b")->GetFixtureList()->GetFilterData().maskBits, 6);
}

TEST_F(BuilderTest, ABodyItemMakesAFixturePerShapeWithItsOwnSettingsTable) {
    TablePtr skin = Table({{"id", Text("skin")}});
    // A body item with two shapes: a circle with its own config and the skin table as
    // fixtureConfig, then a box polygon marked as a sensor.
    TablePtr body =
        Table({{"position", Vec(10, 10)},
               {"shapes",
                List({Table({{"position", Vec(0.5f, 0)},
                             {"radius", Text("0.25")},
                             {"config", Table({{"type", Text("circle")}, {"friction", Text("0.5")}})},
                             {"fixtureConfig", skin}}),
                      Table({{"vertices", BoxVertices(1, 1)},
                             {"config", Table({{"type", Text("polygon")}, {"sensor", Text("true")}})}})})},
               {"config", Table({{"type", Text("body")}, {"id", Text("two")}, {"dynamic", Text("")}})}});
    LumbrixGame& level = Build({body});
    const auto fixtures = FixturesOf(BodyOf(level, "two"));
    ASSERT_EQ(fixtures.size(), 2u);
    auto* circle = dynamic_cast<b2CircleShape*>(fixtures[0]->GetShape());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->m_p, b2Vec2(0.5f, 0)) << "a shape of a body sits at its own position";
    EXPECT_EQ(circle->m_radius, 0.25f);
    EXPECT_EQ(fixtures[0]->GetFriction(), 0.5f);
    // The fixture's settings are the very skin table, compared by pointer.
    EXPECT_EQ(PhysicsWorld::FixtureData(fixtures[0]).TrySettings(), skin);
    EXPECT_TRUE(fixtures[1]->IsSensor());
    EXPECT_EQ(PhysicsWorld::FixtureData(fixtures[1]).GetKind(), PhysicsUserData::Kind::None);
}

TEST_F(BuilderTest, ACircleItemOfItsOwnIsCentredOnItsBody) {
    // Box sizes are half-extents, as the 2 x 1 box weighing 0.6 above shows, so the floor's top is
    // at y 1.5 and the pebble of radius 0.5 comes to rest with its centre near 2.
    LumbrixGame& level =
        Build({Box(40, 1, 5, 0.5f, Table()),
               Circle(40, 12, 0.5f, Table({{"id", Text("pebble")}, {"dynamic", Text("")}}))});
    b2Body* pebble = BodyOf(level, "pebble");
    EXPECT_EQ(pebble->GetPosition(), b2Vec2(40, 12));
    EXPECT_EQ(static_cast<b2CircleShape*>(pebble->GetFixtureList()->GetShape())->m_p, b2Vec2(0, 0));
    Frames(240);
    EXPECT_NEAR(pebble->GetPosition().y, 2.0f, 0.1f) << "it comes to rest on the floor below it";
}

// Joints is the expected joint count; BodyA and BodyB are compared only as prefixes of the joined
// bodies' names.
struct PinCase {
    const char* Name;
    std::vector<TablePtr> Items;
    int Joints;
    const char* BodyA; // "ground" or the start of an id
    const char* BodyB;
};

TEST_F(BuilderTest, AnEditorJointJoinsTheBodiesAtItsPoint) {
    auto dynamicBox = [](const char* id, float x) {
        return Box(x, 5, 1, 1, Table({{"id", Text(id)}, {"dynamic", Text("")}}));
    };
    auto staticBox = [](const char* id, float x) { return Box(x, 5, 1, 1, Table({{"id", Text(id)}})); };
    const PinCase cases[] = {
        {"a lone dynamic body is pinned to the ground",
         {dynamicBox("d", 5), Pin(5, 5, Table())},
         1,
         "ground",
         "d"},
        {"a dynamic body on a static one: the static first",
         {dynamicBox("d", 5), staticBox("s", 5.5f), Pin(5, 5, Table())},
         1,
         "s",
         "d"},
        // The dynamic bodies in the order the world's query reports them.
        {"two dynamic bodies: the two, not the static one",
         {dynamicBox("d1", 5), dynamicBox("d2", 5.5f), staticBox("s", 4.5f), Pin(5, 5, Table())},
         1,
         "d",
         "d"},
        {"a lone static body makes no joint", {staticBox("s", 5), Pin(5, 5, Table())}, 0, "", ""},
        {"nothing at the point makes no joint", {dynamicBox("d", 5), Pin(20, 20, Table())}, 0, "", ""},
        {"kinematic bodies are never joined",
         {Box(5, 5, 1, 1, Table({{"clipType", Text("StickyBodyClip")}, {"dynamic", Text("")}})),
          Pin(5, 5, Table())},
         0,
         "",
         ""},
    };
    for (const PinCase& c : cases) {
        SCOPED_TRACE(c.Name);
        LumbrixGame& level = Build(c.Items);
        const auto joints = RevoluteJoints(level);
        ASSERT_EQ(static_cast<int>(joints.size()), c.Joints);
        if (c.Joints == 0)
            continue;
        // Maps a body back to its id by scanning the builder's physics items; the ground body
        // reads as ground and an unmatched body as ?.
        auto nameOf = [&](b2Body* body) -> std::string {
            if (body == level.Builder()->GroundBody())
                return "ground";
            for (const auto& [id, item] : level.Builder()->PhysicsItems())
                if (item.GetKind() == PhysicsItem::Kind::Body && item.AsBody() == body)
                    return id;
            return "?";
        };
        // Comparing prefixes lets "d" match d1 or d2, whichever order the query gave.
        EXPECT_EQ(nameOf(joints[0]->GetBodyA()).substr(0, std::strlen(c.BodyA)), c.BodyA);
        EXPECT_EQ(nameOf(joints[0]->GetBodyB()).substr(0, std::strlen(c.BodyB)), c.BodyB);
        EXPECT_NE(joints[0]->GetBodyA(), joints[0]->GetBodyB());
        EXPECT_FALSE(joints[0]->GetCollideConnected());
        // Anchors are the pin's point on both bodies.
        EXPECT_EQ(joints[0]->GetAnchorA(), b2Vec2(5, 5));
        EXPECT_EQ(joints[0]->GetAnchorB(), b2Vec2(5, 5));
    }
}

// The bar is pinned at its centre with a motor; the plank's centre is at x 36 and its pin 1.5 to
// the left, so only the rotation lock keeps it level and in place.
TEST_F(BuilderTest, PinnedBodiesStayWhereTheyArePinned) {
    LumbrixGame& level = Build({
        Box(30, 10, 2, 0.2f, Table({{"id", Text("bar")}, {"dynamic", Text("")}})),
        Pin(30, 10, Table({{"id", Text("barPin")}, {"motorSpeed", Text("2")}})),
        Box(36, 6, 2, 0.2f, Table({{"id", Text("plank")}, {"dynamic", Text("")}})),
        Pin(34.5f, 6, Table({{"rotationLocked", Text("")}})),
    });
    EXPECT_EQ(level.Builder()->PhysicsItems().at("barPin").GetKind(), PhysicsItem::Kind::Joint);
    Frames(120); // 2.4 s of level time
    b2Body* bar = BodyOf(level, "bar");
    EXPECT_NEAR(bar->GetPosition().x, 30.0f, 0.02f);
    EXPECT_NEAR(bar->GetPosition().y, 10.0f, 0.02f);
    // 2 rad/s for 2.4 s gives 4.8 rad.
    EXPECT_NEAR(bar->GetAngle(), 2.0f * 2.4f, 0.2f) << "the motor turns it at 2 rad/s";
    b2Body* plank = BodyOf(level, "plank");
    EXPECT_NEAR(plank->GetAngle(), 0.0f, 0.05f);
    EXPECT_NEAR(plank->GetPosition().x, 36.0f, 0.05f);
    EXPECT_NEAR(plank->GetPosition().y, 6.0f, 0.05f);
}

TEST_F(BuilderTest, JointSettingsLimitsAndTheDefaultMotorTorque) {
    // The box is loaded first and the joints are added one at a time with ProcessItem, so the mass
    // data set below is already in place when each joint works out its default torque.
    LumbrixGame& level = NewLevel();
    level.ProcessLevel(MakeLevel({Box(5, 5, 1, 1, Table({{"id", Text("heavy")}, {"dynamic", Text("")}}))}));
    LevelBuilderBase& builder = *level.Builder();
    b2Body* heavy = BodyOf(level, "heavy");
    // Inertia 2 with the centre at the origin, so GetInertia also reports 2.
    builder.World().SetMassData(heavy, b2MassData{1.0f, {0, 0}, 2.0f});
    ASSERT_EQ(heavy->GetInertia(), 2.0f);

    TablePtr motor = Table({{"motorSpeed", Text("-1.5")}});
    TablePtr limited = Table({{"lowerAngle", Text("-45")},
                              {"upperAngle", Text("90")},
                              {"maxMotorTorque", Text("5")},
                              {"motorSpeed", Text("1")}});
    TablePtr locked =
        Table({{"lowerAngle", Text("-30")}, {"upperAngle", Text("45")}, {"rotationLocked", Text("no")}});
    // Pin writes the joint type into each table; ProcessItem returns true when it processed the
    // item.
    for (TablePtr config : {motor, limited, locked})
        ASSERT_TRUE(builder.ProcessItem(*Pin(5, 5, config)));

    const auto joints = RevoluteJoints(level);
    ASSERT_EQ(joints.size(), 3u);
    // A motorSpeed alone turns the motor on; with no maxMotorTorque the torque is 30 × 2 = 60.
    EXPECT_TRUE(joints[0]->IsMotorEnabled());
    EXPECT_EQ(joints[0]->GetMotorSpeed(), -1.5f);
    EXPECT_EQ(joints[0]->GetMaxMotorTorque(), 60.0f) << "30 × the inertia of the listed bodies";
    EXPECT_FALSE(joints[0]->IsLimitEnabled());

    EXPECT_EQ(joints[1]->GetMaxMotorTorque(), 5.0f);
    // The angles are given in degrees: -45 becomes -π/4 and 90 becomes π/2.
    EXPECT_TRUE(joints[1]->IsLimitEnabled());
    EXPECT_FLOAT_EQ(joints[1]->GetLowerLimit(), -std::numbers::pi_v<float> / 4);
    EXPECT_FLOAT_EQ(joints[1]->GetUpperLimit(), std::numbers::pi_v<float> / 2);

    // rotationLocked=no still locks by its presence: the limits become 0 and 0 instead of -30 and
    // 45, and the builder writes "0" back into the locked table.
    EXPECT_FALSE(joints[2]->IsMotorEnabled());
    EXPECT_TRUE(joints[2]->IsLimitEnabled());
    EXPECT_EQ(joints[2]->GetLowerLimit(), 0.0f);
    EXPECT_EQ(joints[2]->GetUpperLimit(), 0.0f);
    EXPECT_EQ(ItemValues::String(*locked, "lowerAngle"), "0");
    EXPECT_EQ(ItemValues::String(*locked, "upperAngle"), "0");
}

TEST_F(BuilderTest, TheBodyAtAPointPrefersDynamicThenKinematicAndFallsBackToTheGround) {
    // Three bodies overlap at (5, 5) and one stands alone at (9, 5).
    LumbrixGame& level = Build({
        Box(5, 5, 1, 1, Table({{"id", Text("static")}})),
        Box(5, 5, 1, 1, Table({{"id", Text("kinematic")}, {"clipType", Text("StickyBodyClip")}})),
        Box(5, 5, 1, 1, Table({{"id", Text("dynamic")}, {"dynamic", Text("")}})),
        Box(9, 5, 1, 1, Table({{"id", Text("alone")}})),
    });
    JointProcessorBase finder("finder", level.Builder().get());
    // The query reports every body at the point, of any type.
    EXPECT_EQ(finder.GetBodiesByWorldReqResult({5, 5}, nullptr).size(), 3u);
    EXPECT_EQ(finder.GetBodyByWorldReq({5, 5}, nullptr), BodyOf(level, "dynamic"));
    // The filter keeps bodies for which it returns true, so excluding the dynamic body leaves the
    // kinematic one ahead of the static one.
    auto notDynamic = [](const b2Body* body) { return body->GetType() != b2_dynamicBody; };
    EXPECT_EQ(finder.GetBodyByWorldReq({5, 5}, notDynamic), BodyOf(level, "kinematic"));
    EXPECT_EQ(finder.GetBodyByWorldReq({9, 5}, nullptr), BodyOf(level, "alone"));
    // An empty point and a filter that rejects every body both fall back to the ground body.
    EXPECT_EQ(finder.GetBodyByWorldReq({20, 20}, nullptr), level.Builder()->GroundBody());
    EXPECT_EQ(finder.GetBodyByWorldReq({9, 5}, [](const b2Body*) { return false; }),
              level.Builder()->GroundBody());
}

} // namespace
} // namespace lumbrix::test
