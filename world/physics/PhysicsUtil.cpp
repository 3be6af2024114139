/*
 * Gathers the physics helpers level code shares: body-type predicates, whole-body fixture edits,
 * fixture and object queries by box or point, box and shape creation, distance and mouse joints,
 * fractional moves and level border walls. Most helpers that take a body reach its owner through
 * PhysicsWorld::Of, so fixtures, mass resets and transforms go through the world owner, and joints
 * come back as JointHandle. A null body raises ArgumentNullException through Require. Non-finite
 * or negative numbers raise ArgumentException or InvalidDataException before anything is built.
 * CreateBox runs MakesPolygon first, so Box2D's polygon builder never meets input it would abort
 * on.
 */
#include "world/physics/PhysicsUtil.h"

#include "engine/util/Exceptions.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/Vectors.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_mouse_joint.h>
#include <box2d/b2_polygon_shape.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace lumbrix {

using tarvel2d::ArgumentException;
using tarvel2d::ArgumentNullException;
using tarvel2d::Vector2;

namespace {

// Checks and dereferences in one step; a null body is an ArgumentNullException named "body".
const b2Body& Require(const b2Body* body) {
    if (body == nullptr)
        throw ArgumentNullException("body");
    return *body;
}

} // namespace

// Box2D's polygon builder aborts on fewer than three distinct points, a hull of fewer than three
// points, a zero-length edge or a hull without area. This repeats its welding and gift wrapping to
// tell in advance.
bool PhysicsUtil::MakesPolygon(const std::vector<Vector2>& vertices) {
    // Box2D holds at most b2_maxPolygonVertices points, and fewer than three enclose no area, so
    // these are refused before the fixed-size array below is filled.
    if (vertices.size() < 3 || vertices.size() > b2_maxPolygonVertices)
        return false;
    for (const Vector2& v : vertices) {
        if (!IsFinite(v))
            return false;
    }
    b2Vec2 points[b2_maxPolygonVertices];
    int count = 0;
    // Squared weld distance: a point closer than half the linear slop to one already kept is
    // dropped as a duplicate.
    constexpr float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    for (const Vector2& v : vertices) {
        const b2Vec2 p = ToB2(v);
        bool unique = true;
        for (int j = 0; j < count; ++j) {
            if (b2DistanceSquared(p, points[j]) < weld) {
                unique = false;
                break;
            }
        }
        if (unique)
            points[count++] = p;
    }
    // Example: a triangle with two corners 0.001 apart welds to two points and is refused here.
    if (count < 3)
        return false;

    // The hull starts at the rightmost point, the lowest one on a tie; for the square (0,0),
    // (1,0), (1,1), (0,1) that is (1,0).
    int first = 0;
    for (int i = 1; i < count; ++i) {
        if (points[i].x > points[first].x ||
            (points[i].x == points[first].x && points[i].y < points[first].y))
            first = i;
    }
    b2Vec2 hull[b2_maxPolygonVertices];
    int hullCount = 0;
    int current = first;
    // Gift wrapping: from each hull point, the next is the candidate with no other point on its
    // right. Of collinear candidates the farthest wins, so points in the middle of an edge are
    // left out.
    for (;;) {
        // A closed hull can never hold more points than were kept, so reaching that count means
        // the walk did not close; stopping also keeps hull inside its array.
        if (hullCount >= count)
            return false;
        hull[hullCount] = points[current];
        int next = 0;
        for (int j = 1; j < count; ++j) {
            // The candidate must differ from the current point, or r would be zero and every cross
            // product 0.
            if (next == current) {
                next = j;
                continue;
            }
            const b2Vec2 r = points[next] - hull[hullCount];
            const b2Vec2 v = points[j] - hull[hullCount];
            const float c = b2Cross(r, v);
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared()))
                next = j;
        }
        ++hullCount;
        current = next;
        if (next == first)
            break;
    }
    // Points that all lie on one line wrap to two hull points and are refused.
    if (hullCount < 3)
        return false;

    // Each edge, the closing one included, must be longer than b2_epsilon; the area is summed as a
    // fan of triangles from hull[0] and must exceed b2_epsilon.
    float area = 0.0f;
    for (int i = 0; i < hullCount; ++i) {
        const b2Vec2 edge = hull[(i + 1) % hullCount] - hull[i];
        if (edge.LengthSquared() <= b2_epsilon * b2_epsilon)
            return false;
        if (i + 1 < hullCount)
            area += 0.5f * b2Cross(hull[i] - hull[0], hull[i + 1] - hull[0]);
    }
    return area > b2_epsilon;
}

namespace {

// Two-sided, massless edges that keep the b2FixtureDef default friction, not the Box2DConfig
// value.
void AddEdge(PhysicsWorld& world, b2Body* body, Vector2 from, Vector2 to) {
    b2EdgeShape edge;
    edge.SetTwoSided(ToB2(from), ToB2(to));
    b2FixtureDef def;
    def.shape = &edge;
    def.density = 0.0f;
    world.CreateFixture(body, def);
}

} // namespace

// Each body-type predicate throws on a null body rather than answering false.
bool PhysicsUtil::DynamicBodyPredicate(const b2Body* body) {
    return Require(body).GetType() == b2_dynamicBody;
}

bool PhysicsUtil::StaticBodyPredicate(const b2Body* body) {
    return Require(body).GetType() == b2_staticBody;
}

bool PhysicsUtil::KinematicObjectPredicate(const b2Body* body) {
    return Require(body).GetType() == b2_kinematicBody;
}

// Box2D does not recompute mass when a fixture's density changes, so mass data is reset through
// the world after all fixtures are set; 0 is allowed.
void PhysicsUtil::SetDensity(b2Body* body, float density) {
    Require(body);
    if (!std::isfinite(density) || density < 0.0f)
        throw ArgumentException("A density is a finite number, 0 or more.", "density");
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        fixture->SetDensity(density);
    PhysicsWorld::Of(body).ResetMassData(body);
}

// Only fixtures whose group differs are written, since SetFilterData makes Box2D refilter that
// fixture's contacts.
void PhysicsUtil::SetGroupIndex(b2Body* body, int16_t group) {
    Require(body);
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        b2Filter filter = fixture->GetFilterData();
        if (filter.groupIndex != group) {
            filter.groupIndex = group;
            fixture->SetFilterData(filter);
        }
    }
}

// The body is woken even when no fixture's flag actually changes.
void PhysicsUtil::SetSensor(b2Body* body, bool sensor) {
    Require(body);
    body->SetAwake(true);
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        fixture->SetSensor(sensor);
}

// A contact counts as a sensor contact when either of its fixtures is one.
bool PhysicsUtil::IsSensor(const b2Contact* contact) {
    if (contact == nullptr)
        throw ArgumentNullException("contact");
    return contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
}

// True only when every fixture is a sensor; a body with no fixtures gives true.
bool PhysicsUtil::IsSensor(const b2Body* body) {
    for (const b2Fixture* fixture = Require(body).GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext()) {
        if (!fixture->IsSensor())
            return false;
    }
    return true;
}

// Only a contact whose shapes touch counts; one whose bounding boxes merely overlap does not.
bool PhysicsUtil::IsTouching(const b2Body* body, const b2Body* other) {
    for (const b2ContactEdge* edge = Require(body).GetContactList(); edge != nullptr; edge = edge->next) {
        if (edge->other == other && edge->contact->IsTouching())
            return true;
    }
    return false;
}

// Width and height are full extents: centre (5,5), width 2 and height 4 give the box (4,3) to
// (6,7).
b2AABB PhysicsUtil::CreateAABB(Vector2 centre, float width, float height) {
    b2AABB box;
    box.lowerBound = ToB2(centre - Vector2(width / 2.0f, height / 2.0f));
    box.upperBound = ToB2(centre + Vector2(width / 2.0f, height / 2.0f));
    return box;
}

std::vector<b2Fixture*> PhysicsUtil::Query(const PhysicsWorld& world, const b2AABB& box) {
    // A box with NaN bounds would walk the broad phase with NaN; it holds nothing.
    if (!box.IsValid())
        return {};
    // The fixtures are those Box2D reports for the box; its broad phase compares bounding boxes,
    // so a fixture may be listed without its shape reaching the box.
    tarvel2d::AABBQuery query;
    world.World().QueryAABB(&query, box);
    return std::move(query.Fixtures);
}

// A negative radius makes an inverted box, which IsValid refuses, so nothing is found.
std::vector<b2Fixture*> PhysicsUtil::QueryAround(const PhysicsWorld& world, Vector2 point, float radius) {
    return Query(world, CreateAABB(point, radius * 2.0f, radius * 2.0f));
}

// Narrows a box 1/30 unit wide, about one pixel at Box2DConfig's scale, to fixtures whose shape
// holds the point; only circles and polygons are tested, so edges and chains never match.
std::vector<b2Fixture*> PhysicsUtil::Query(const PhysicsWorld& world, Vector2 point) {
    std::vector<b2Fixture*> found;
    const b2Vec2 p = ToB2(point);
    for (b2Fixture* fixture : Query(world, CreateAABB(point, 1.0f / 30.0f, 1.0f / 30.0f))) {
        const b2Shape* shape = fixture->GetShape();
        const b2Transform& transform = fixture->GetBody()->GetTransform();
        bool matches = false;
        // A circle is tested by distance from its world-space centre, and a point on the rim
        // counts as inside.
        if (shape->GetType() == b2Shape::e_circle) {
            const auto* circle = static_cast<const b2CircleShape*>(shape);
            const b2Vec2 centre = b2Mul(transform, circle->m_p);
            matches = b2DistanceSquared(p, centre) <= circle->m_radius * circle->m_radius;
        } else if (shape->GetType() == b2Shape::e_polygon) {
            matches = shape->TestPoint(transform, p);
        }
        if (matches)
            found.push_back(fixture);
    }
    return found;
}

// An object is listed once for each of its fixtures the box finds; bodies without a game object
// are skipped.
std::vector<std::shared_ptr<BodyClip>> PhysicsUtil::Query(const PhysicsWorld& world, Vector2 point,
                                                          float radius, const ClipPredicate& predicate,
                                                          const std::any& argument) {
    if (!predicate)
        throw ArgumentNullException("predicate");
    std::vector<std::shared_ptr<BodyClip>> found;
    for (b2Fixture* fixture : QueryAround(world, point, radius)) {
        std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(fixture->GetBody());
        if (object && predicate(*object, argument))
            found.push_back(std::move(object));
    }
    return found;
}

b2Body* PhysicsUtil::CreateBox(PhysicsWorld& world, Vector2 position, const std::vector<Vector2>& vertices,
                               bool sensor, float density, bool dynamic) {
    // Every check runs before anything is made, so a refused call leaves the world unchanged.
    if (world.IsLocked())
        throw tarvel2d::InvalidOperationException(
            "A box is made outside the physics step: make it from PhysicsWorld::Change.");
    if (vertices.size() < 3 || vertices.size() > b2_maxPolygonVertices)
        throw tarvel2d::InvalidDataException("A box takes 3 to 8 vertices, not " +
                                             std::to_string(vertices.size()) + ".");
    for (const Vector2& v : vertices) {
        if (!IsFinite(v))
            throw tarvel2d::InvalidDataException("A box vertex is not a finite number.");
    }
    // Box2D's Set would abort on a degenerate hull, so the same test is run first.
    if (!MakesPolygon(vertices))
        throw tarvel2d::InvalidDataException("The box vertices make no convex polygon with an area.");
    if (!IsFinite(position))
        throw tarvel2d::InvalidDataException("The box position is not a finite number.");
    if (!std::isfinite(density) || density < 0.0f)
        throw tarvel2d::InvalidDataException("The box density is not a finite number, 0 or more.");

    b2Vec2 points[b2_maxPolygonVertices];
    for (std::size_t i = 0; i < vertices.size(); ++i)
        points[i] = ToB2(vertices[i]);
    b2PolygonShape shape;
    shape.Set(points, static_cast<int32>(vertices.size()));
    shape.m_radius = b2_polygonRadius;

    b2BodyDef def;
    def.type = dynamic ? b2_dynamicBody : b2_staticBody;
    def.position = ToB2(position);
    def.angle = 0.0f;
    b2Body* body = world.CreateBody(def);
    // The body starts at angle 0; friction and the sensor flag are applied to the fixture after
    // AddShape makes it.
    b2Fixture* fixture = AddShape(shape, body, density);
    fixture->SetFriction(Box2DConfig::DefaultConfig().Friction);
    fixture->SetSensor(sensor);
    world.FindNewContacts();
    return body;
}

// The callback handed to CreateFixture stores the density as the new fixture's number user data,
// readable later with TryNumber.
b2Fixture* PhysicsUtil::AddShape(const b2Shape& shape, b2Body* body, float density) {
    Require(body);
    b2FixtureDef def;
    def.shape = &shape;
    def.density = density;
    def.friction = Box2DConfig::DefaultConfig().Friction;
    PhysicsWorld& world = PhysicsWorld::Of(body);
    return world.CreateFixture(body, def, [&world, density](b2Fixture* fixture) {
        world.SetFixtureData(fixture, PhysicsUserData::Number(density));
    });
}

JointHandle PhysicsUtil::CreateDistanceJoint(PhysicsWorld& world, b2Body* a, b2Body* b, float frequencyHz,
                                             float dampingRatio, bool collideConnected) {
    if (a == nullptr)
        throw ArgumentNullException("a");
    if (b == nullptr)
        throw ArgumentNullException("b");
    if (a == b)
        throw ArgumentException("A joint needs two different bodies.", "b");
    if (!std::isfinite(frequencyHz) || !std::isfinite(dampingRatio) || frequencyHz < 0.0f ||
        dampingRatio < 0.0f)
        throw ArgumentException("A spring needs a finite frequency and damping ratio, 0 or more.",
                                "frequencyHz");
    b2DistanceJointDef def;
    // Both anchors are the bodies' current origins, so the rest length is their present distance.
    def.Initialize(a, b, a->GetPosition(), b->GetPosition());
    def.collideConnected = collideConnected;
    // With frequency 0 the joint stays rigid at that length and no spring is set.
    if (frequencyHz > 0.0f) {
        // Initialize pins the length; a spring may stretch and shrink freely.
        def.minLength = 0.0f;
        def.maxLength = FLT_MAX;
    }
    JointHandle joint = world.CreateJoint(def);
    if (frequencyHz > 0.0f)
        world.SetSpring(joint, frequencyHz, dampingRatio);
    return joint;
}

JointHandle PhysicsUtil::CreateMouseJoint(PhysicsWorld& world, b2Body* ground, b2Body* body,
                                          Vector2 grabPoint, float maxForce, float frequencyHz,
                                          float dampingRatio) {
    if (!IsFinite(grabPoint))
        throw ArgumentException("The grab point must be finite.", "grabPoint");
    if (!std::isfinite(maxForce) || maxForce < 0.0f)
        throw ArgumentException("The maximum force is a finite number, 0 or more.", "maxForce");
    // The target starts at the grab point; frequency and damping go to SetSpring without being
    // checked here.
    b2MouseJointDef def;
    def.bodyA = ground;
    def.bodyB = body;
    def.target = ToB2(grabPoint);
    def.maxForce = maxForce;
    JointHandle joint = world.CreateJoint(def);
    world.SetSpring(joint, frequencyHz, dampingRatio);
    return joint;
}

// Places the body the given fraction of the way to the target at once and gives it the velocity
// that would cover the rest in dt. Example: from (0,0) to target (10,0) with fraction 0.25 and dt
// 0.5, the body moves to (2.5,0) with velocity (15,0).
void PhysicsUtil::Move(b2Body* body, Vector2 target, float targetAngle, float fraction, float dt) {
    Require(body);
    if (!IsFinite(target) || !std::isfinite(targetAngle) || !std::isfinite(fraction))
        throw ArgumentException("A move needs a finite target, angle and fraction.", "target");
    const Vector2 position = ToVector2(body->GetPosition());
    const float angle = body->GetAngle();
    const Vector2 delta = target - position;
    const float deltaAngle = targetAngle - angle;
    // A zero, negative or non-finite dt skips the velocity, and the body is only moved.
    if (dt > 0.0f && std::isfinite(dt)) {
        const Vector2 velocity = delta * (1.0f - fraction) / dt;
        const float angularVelocity = deltaAngle * (1.0f - fraction) / dt;
        // A tiny dt can overflow; such a velocity is not given.
        if (IsFinite(velocity) && std::isfinite(angularVelocity)) {
            body->SetLinearVelocity(ToB2(velocity));
            body->SetAngularVelocity(angularVelocity);
        }
    }
    PhysicsWorld::Of(body).SetTransform(body, position + delta * fraction, angle + deltaAngle * fraction,
                                        true);
}

// Each chosen side gets two parallel edges 1/6 unit apart, the second one outside the level, and
// each edge runs half the level's extent past both corners. Example: w = 20 gives a bottom from x
// = -10 to x = 30, at y = 0 and at y = -1/6.
void PhysicsUtil::CreateLevelBorders(b2Body* body, Vector2 size, Borders borders) {
    Require(body);
    // With no side chosen, nothing is checked or built, so even an invalid size passes.
    if (!(borders.Bottom || borders.Left || borders.Right || borders.Top))
        return;
    // A side of length 0 would make zero-length edges, which Box2D turns into NaN.
    if (!IsFinite(size) || size.X <= 0.0f || size.Y <= 0.0f)
        throw ArgumentException("A level border needs a finite size above 0.", "size");
    PhysicsWorld& world = PhysicsWorld::Of(body);
    const float w = size.X;
    const float h = size.Y;
    constexpr float gap = 1.0f / 6.0f;
    auto pair = [&](Vector2 from, Vector2 to, Vector2 out) {
        AddEdge(world, body, from, to);
        AddEdge(world, body, from + out, to + out);
    };
    if (borders.Bottom)
        pair({-w / 2.0f, 0.0f}, {1.5f * w, 0.0f}, {0.0f, -gap});
    if (borders.Left)
        pair({0.0f, 1.5f * h}, {0.0f, -h / 2.0f}, {-gap, 0.0f});
    if (borders.Right)
        pair({w, 1.5f * h}, {w, -h / 2.0f}, {gap, 0.0f});
    if (borders.Top)
        pair({-w / 2.0f, h}, {1.5f * w, h}, {0.0f, gap});
}

} // namespace lumbrix
