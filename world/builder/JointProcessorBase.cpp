/*
 * Helpers shared by the joint processors. Point queries collect the distinct bodies under a point,
 * GetBodyByWorldReq ranks them by type, and CreateJointConfig registers each joint under its "id".
 */
#include "world/builder/JointProcessorBase.h"

#include "world/builder/ItemValues.h"
#include "world/physics/PhysicsUtil.h"

#include <algorithm>

namespace lumbrix {

void JointProcessorBase::Register(const JointHandle& joint, const Hashtable& config) {
    // A config with no "id", or one that is not text, leaves the joint unregistered; a repeated id
    // replaces the earlier entry.
    if (auto id = ItemValues::String(config, "id"))
        Builder()->PhysicsItems()[*id] = PhysicsItem::OfJoint(joint);
}

std::vector<b2Body*> JointProcessorBase::GetBodiesByWorldReqResult(tarvel2d::Vector2 point,
                                                                   const BodyFilter& filter) const {
    std::vector<b2Body*> bodies;
    for (b2Fixture* fixture : PhysicsUtil::Query(Builder()->World(), point)) {
        b2Body* body = fixture->GetBody();
        // A body with several fixtures at the point is kept once, at its first place. The filter
        // is asked only once per body.
        if (std::find(bodies.begin(), bodies.end(), body) != bodies.end())
            continue;
        // An empty filter accepts every body.
        if (!filter || filter(body))
            bodies.push_back(body);
    }
    return bodies;
}

b2Body* JointProcessorBase::GetBodyByWorldReq(tarvel2d::Vector2 point, const BodyFilter& filter) const {
    const std::vector<b2Body*> bodies = GetBodiesByWorldReqResult(point, filter);
    // Two passes, so a dynamic body anywhere in the list wins over a kinematic body found earlier.
    for (b2BodyType type : {b2_dynamicBody, b2_kinematicBody}) {
        for (b2Body* body : bodies) {
            if (body->GetType() == type)
                return body;
        }
    }
    return bodies.empty() ? Builder()->GroundBody() : bodies.front();
}

} // namespace lumbrix
