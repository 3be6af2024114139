/*
 * Places a revolute joint at a point by collecting the bodies there, dynamic ones first and static
 * ones after, and pairing them or falling back to the ground body. Every path returns an empty
 * item, so the builder creates no view and no object for it.
 */
#include "world/builder/EditorRevoluteJointProcessor.h"

#include "world/builder/ItemValues.h"
#include "content/levels/Hashtable.h"
#include "world/physics/PhysicsUtil.h"

namespace lumbrix {

PhysicsItem EditorRevoluteJointProcessor::ProcessItem(Hashtable& item) {
    std::shared_ptr<Hashtable> config = ItemValues::Table(item, "config");
    const tarvel2d::Vector2 point = ItemValues::Point(item, "position");
    std::vector<b2Body*> bodies = GetBodiesByWorldReqResult(point, PhysicsUtil::DynamicBodyPredicate);
    for (b2Body* body : GetBodiesByWorldReqResult(point, PhysicsUtil::StaticBodyPredicate))
        bodies.push_back(body);
    // This runs before the empty check, so the config is changed even when no joint is made.
    if (config->ContainsKey("rotationLocked")) {
        config->Set("upperAngle", std::string("0"));
        config->Set("lowerAngle", std::string("0"));
    }
    if (bodies.empty())
        return {};
    // A lone dynamic body finds no static body here, because any static body would already be in
    // the list, so it joins the ground. A lone static body finds itself.
    if (bodies.size() == 1) {
        const std::vector<b2Body*> statics =
            GetBodiesByWorldReqResult(point, PhysicsUtil::StaticBodyPredicate);
        b2Body* other = statics.empty() ? Builder()->GroundBody() : statics.front();
        // A lone static body would be joined to itself, which Box2D refuses; no joint has the same
        // effect.
        if (other == bodies.front())
            return {};
        CreateRevoluteJointPositionConfig({other, bodies.front()}, point, *config);
        return {};
    }
    // Dynamic bodies come first in this list, so a static body never leads when a dynamic one is
    // present.
    CreateRevoluteJointPositionConfig(bodies, point, *config);
    return {};
}

} // namespace lumbrix
