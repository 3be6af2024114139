#pragma once

#include "engine/util/Vector2.h"
#include "world/physics/PhysicsWorld.h"

class b2RevoluteJoint;

namespace lumbrix {

// The two bodies and the second local anchor of a revolute joint, kept to rebuild it after it was
// removed. The bodies are references: null once they left the world.
class RevoluteJointDef {
public:
    RevoluteJointDef() = default;
    // A null joint gives an empty definition.
    RevoluteJointDef(PhysicsWorld& world, b2RevoluteJoint* joint);

    b2Body* BodyA() const;
    b2Body* BodyB() const;
    tarvel2d::Vector2 LocalAnchorB() const { return localAnchorB_; }

private:
    PhysicsWorld* world_ = nullptr;
    BodyRef bodyA_;
    BodyRef bodyB_;
    tarvel2d::Vector2 localAnchorB_;
};

} // namespace lumbrix
