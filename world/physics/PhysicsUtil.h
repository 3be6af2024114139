#pragma once

#include "engine/util/AABBQuery.h"
#include "engine/util/Vector2.h"
#include "world/physics/JointHandle.h"
#include "world/physics/PhysicsWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace lumbrix {

class BodyClip;

// The game's physics toolbox. Positions, sizes and radii are in physics units.
class PhysicsUtil {
public:
    using ClipPredicate = std::function<bool(BodyClip& candidate, const std::any& argument)>;

    // Which sides of the level get a border.
    struct Borders {
        bool Bottom = false;
        bool Left = false;
        bool Right = false;
        bool Top = false;
    };

    // Body predicates; a null body is an ArgumentNullException.
    static bool DynamicBodyPredicate(const b2Body* body);
    static bool StaticBodyPredicate(const b2Body* body);
    static bool DynamicObjectPredicate(const b2Body* body) { return DynamicBodyPredicate(body); }
    static bool KinematicObjectPredicate(const b2Body* body);

    // True when the candidate is a Kind (the class itself, a subclass or an implementer). Both serve
    // as a ClipPredicate; the argument is not used.
    template <class Kind, class T = BodyClip>
    static bool InterfacePredicate(const T& candidate, const std::any& argument = {}) {
        static_assert(std::is_polymorphic_v<Kind> && std::is_polymorphic_v<T>, "a class or interface");
        return dynamic_cast<const Kind*>(&candidate) != nullptr;
    }
    template <class Kind>
    static bool TypePredicate(const BodyClip& candidate, const std::any& argument = {}) {
        return InterfacePredicate<Kind>(candidate);
    }

    // Every fixture's density, then the body's mass recomputed (any mass override dropped).
    static void SetDensity(b2Body* body, float density);
    // Refilters only the fixtures whose group changes.
    static void SetGroupIndex(b2Body* body, int16_t group);
    // Wakes the body and sets the sensor flag of every fixture.
    static void SetSensor(b2Body* body, bool sensor);
    // Either fixture of the contact is a sensor.
    static bool IsSensor(const b2Contact* contact);
    // Every fixture is a sensor (true for a body without fixtures).
    static bool IsSensor(const b2Body* body);

    // A touching, non-sensor contact with a body whose game object is a Kind.
    template <class Kind> static bool IsTouching(const b2Body* body);
    // A touching contact (sensors count) with the other body.
    static bool IsTouching(const b2Body* body, const b2Body* other);

    // Box2D's polygon builder takes the points (3 to 8, finite, making a convex hull with an area)
    // instead of aborting.
    static bool MakesPolygon(const std::vector<tarvel2d::Vector2>& vertices);

    static b2AABB CreateAABB(tarvel2d::Vector2 centre, float width, float height);

    // Every fixture whose broad-phase box overlaps the box, in the order the world reports them.
    static std::vector<b2Fixture*> Query(const PhysicsWorld& world, const b2AABB& box);
    // The fixtures whose shape contains the point: circles by distance (the rim included), polygons
    // by Box2D's point test, edges and chains never.
    static std::vector<b2Fixture*> Query(const PhysicsWorld& world, tarvel2d::Vector2 point);
    // The first game object of a Kind among the fixtures in the box of half-size radius around the
    // point (box test only). A body with user data other than a game object is an
    // InvalidCastException.
    template <class Kind>
    static std::shared_ptr<BodyClip> Query(const PhysicsWorld& world, tarvel2d::Vector2 point, float radius);
    // The game objects the predicate accepts, once per fixture in the box (no de-duplication).
    static std::vector<std::shared_ptr<BodyClip>> Query(const PhysicsWorld& world, tarvel2d::Vector2 point,
                                                        float radius, const ClipPredicate& predicate,
                                                        const std::any& argument);

    // A static or dynamic body at the position with one polygon fixture of the vertices (3 to 8 making
    // a proper convex hull, else an InvalidDataException), contacts updated. Outside the step only.
    static b2Body* CreateBox(PhysicsWorld& world, tarvel2d::Vector2 position,
                             const std::vector<tarvel2d::Vector2>& vertices, bool sensor, float density,
                             bool dynamic);
    // A fixture of a copy of the shape with the density, which is also stored as the fixture's user
    // data, and the default friction. Inside the step the fixture comes after it (null is returned).
    static b2Fixture* AddShape(const b2Shape& shape, b2Body* body, float density);
    // Anchors at both bodies' origins, rest length their current distance (at least b2_linearSlop).
    // A frequency above 0 makes a spring free to stretch; 0 a rigid joint.
    static JointHandle CreateDistanceJoint(PhysicsWorld& world, b2Body* a, b2Body* b, float frequencyHz,
                                           float dampingRatio, bool collideConnected);
    // A drag: the body is held at the grab point (world coordinates), which then follows the joint's
    // target; the ground body is the joint's other end.
    static JointHandle CreateMouseJoint(PhysicsWorld& world, b2Body* ground, b2Body* body,
                                        tarvel2d::Vector2 grabPoint, float maxForce,
                                        float frequencyHz = 100.0f, float dampingRatio = 0.7f);
    // Moves the body the fraction of the way at once and gives it the velocity to cover the rest
    // within dt (no velocity for dt <= 0); contacts updated.
    static void Move(b2Body* body, tarvel2d::Vector2 target, float targetAngle, float fraction, float dt);
    // Two parallel edges per chosen side, the second 1/6 unit further out, reaching half a side
    // beyond both ends of the level.
    static void CreateLevelBorders(b2Body* body, tarvel2d::Vector2 size, Borders borders);

private:
    static std::vector<b2Fixture*> QueryAround(const PhysicsWorld& world, tarvel2d::Vector2 point,
                                               float radius);
};

template <class Kind> bool PhysicsUtil::IsTouching(const b2Body* body) {
    static_assert(std::is_polymorphic_v<Kind>, "a class or interface");
    for (const b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next) {
        const b2Contact* contact = edge->contact;
        if (!contact->IsTouching() || contact->GetFixtureA()->IsSensor() ||
            contact->GetFixtureB()->IsSensor())
            continue;
        std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(edge->other);
        if (object && dynamic_cast<Kind*>(object.get()) != nullptr)
            return true;
    }
    return false;
}

template <class Kind>
std::shared_ptr<BodyClip> PhysicsUtil::Query(const PhysicsWorld& world, tarvel2d::Vector2 point,
                                             float radius) {
    static_assert(std::is_polymorphic_v<Kind>, "a class or interface");
    for (b2Fixture* fixture : QueryAround(world, point, radius)) {
        std::shared_ptr<BodyClip> object = PhysicsWorld::ObjectOf(fixture->GetBody());
        if (object && dynamic_cast<Kind*>(object.get()) != nullptr)
            return object;
    }
    return nullptr;
}

} // namespace lumbrix
