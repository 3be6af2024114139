/*
 * Each factory function sets one payload and its kind. Each accessor checks the kind before
 * returning the payload and otherwise throws an InvalidCastException whose message comes from
 * Describe.
 */
#include "world/builder/PhysicsItem.h"

namespace lumbrix {

PhysicsItem PhysicsItem::OfBody(b2Body* body) {
    PhysicsItem item;
    // A null body makes an item of kind None; IsNull reports it as null and AsBody still returns
    // null for it.
    item.kind_ = body != nullptr ? Kind::Body : Kind::None;
    item.body_ = body;
    return item;
}

PhysicsItem PhysicsItem::OfJoint(JointHandle joint) {
    PhysicsItem item;
    item.kind_ = Kind::Joint;
    item.joint_ = std::move(joint);
    return item;
}

PhysicsItem PhysicsItem::Placeholder() {
    PhysicsItem item;
    item.kind_ = Kind::Placeholder;
    return item;
}

PhysicsItem PhysicsItem::OfPoint(tarvel2d::Vector2 point) {
    PhysicsItem item;
    item.kind_ = Kind::Point;
    item.point_ = point;
    return item;
}

b2Body* PhysicsItem::AsBody() const {
    // Kind None also passes here and returns the default null body, so callers can test the
    // returned pointer instead of the kind.
    if (kind_ == Kind::None || kind_ == Kind::Body)
        return body_;
    throw tarvel2d::InvalidCastException("Unable to cast " + Describe() + " to a body.");
}

const JointHandle& PhysicsItem::AsJoint() const {
    if (kind_ != Kind::Joint)
        throw tarvel2d::InvalidCastException("Unable to cast " + Describe() + " to a joint.");
    return joint_;
}

tarvel2d::Vector2 PhysicsItem::AsPoint() const {
    if (kind_ != Kind::Point)
        throw tarvel2d::InvalidCastException("Unable to cast " + Describe() + " to a point.");
    return point_;
}

std::string PhysicsItem::Describe() const {
    switch (kind_) {
    case Kind::None:
        return "none";
    case Kind::Body:
        return "a body";
    case Kind::Joint:
        return "a joint";
    case Kind::Placeholder:
        return "the placeholder";
    case Kind::Point:
        return "a point";
    case Kind::Data:
        break;
    }
    // Reached for Data, which breaks out of the switch.
    return "processor data";
}

} // namespace lumbrix
