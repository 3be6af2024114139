/*
 * Snapshots a revolute joint as two body references plus the second local anchor, and resolves
 * those references back to live bodies through the world when asked.
 */
#include "objects/ropes/RevoluteJointDef.h"

#include "world/physics/Vectors.h"

#include <box2d/b2_revolute_joint.h>

namespace lumbrix {

RevoluteJointDef::RevoluteJointDef(PhysicsWorld& world, b2RevoluteJoint* joint) : world_(&world) {
    if (joint == nullptr)
        return;
    bodyA_ = world.RefOf(joint->GetBodyA());
    bodyB_ = world.RefOf(joint->GetBodyB());
    localAnchorB_ = ToVector2(joint->GetLocalAnchorB());
}

b2Body* RevoluteJointDef::BodyA() const {
    // A default-built definition has no world and yields null. A reference with no body yields
    // null without asking the world.
    return world_ == nullptr || bodyA_.Body == nullptr ? nullptr : world_->Resolve(bodyA_);
}

b2Body* RevoluteJointDef::BodyB() const {
    return world_ == nullptr || bodyB_.Body == nullptr ? nullptr : world_->Resolve(bodyB_);
}

} // namespace lumbrix
