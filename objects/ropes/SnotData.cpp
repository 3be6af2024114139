/*
 * Builds the rope record, keeping the start and anchor bodies as references the world resolves,
 * and measures the rope's straight length once.
 */
#include "objects/ropes/SnotData.h"

#include "world/physics/Vectors.h"

#include <box2d/b2_body.h>

namespace lumbrix {

SnotData::SnotData(PhysicsWorld& world, b2Body* startBody, JointHandle startJoint, b2Body* anchorBody,
                   tarvel2d::Vector2 localAnchor, std::vector<b2Body*> bodies,
                   std::vector<JointHandle> joints, const RopeMetricsWithCoords& metrics)
    : Bodies(std::move(bodies)), Joints(std::move(joints)), StartJoint(std::move(startJoint)),
      Metrics(metrics), LocalAnchor(localAnchor), world_(&world) {
    // A null start body is stored as an empty reference.
    SetStartBody(startBody);
    if (anchorBody != nullptr)
        anchorBody_ = world.RefOf(anchorBody);
    // Length stays 0 without a start body or parts: a start at (0, 0) and a last part at (3, 4)
    // give 5.
    if (startBody != nullptr && EndBody() != nullptr)
        Length = (ToVector2(EndBody()->GetPosition()) - ToVector2(startBody->GetPosition())).Length();
}

b2Body* SnotData::StartBody() const {
    // An empty reference answers null without asking the world.
    return startBody_.Body == nullptr ? nullptr : world_->Resolve(startBody_);
}

void SnotData::SetStartBody(b2Body* body) {
    startBody_ = body == nullptr ? BodyRef{} : world_->RefOf(body);
}

b2Body* SnotData::AnchorBody() const {
    return anchorBody_.Body == nullptr ? nullptr : world_->Resolve(anchorBody_);
}

} // namespace lumbrix
