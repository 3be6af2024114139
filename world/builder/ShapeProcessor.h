#pragma once

#include "world/builder/TypeProcessorBase.h"

#include <memory>

class b2Body;
class b2Fixture;
class b2Shape;

namespace lumbrix {

// Builds a body at the item's "position" with the settings of its "config" ("dynamic", "bullet",
// "angularDamping", "fixedRotation", "id") and adds the item's fixtures.
class ShapeProcessor : public TypeProcessorBase {
public:
    using TypeProcessorBase::TypeProcessorBase;

    // The new body; registered under "config/id" when there is one.
    PhysicsItem ProcessItem(Hashtable& item) override;
    // One body of one shape.
    ItemCount Count(Hashtable& item) override { return {.Shapes = 1}; }
    // One fixture of the shape CreateShape makes from the item.
    virtual void AddShapesItem(b2Body* body, Hashtable& item);
    // A fixture of the shape with the fixture settings of the item's "config" ("friction",
    // "restitution", "sensor", "categoryBits", "maskBits", "filterGroup"). Every level shape has the
    // default density; "density" is read but does not change it.
    b2Fixture* AddShapeItemShape(b2Body* body, Hashtable& item, const b2Shape* shape);
    // The item's shape relative to its body, not yet attached; none here.
    virtual std::unique_ptr<b2Shape> CreateShape(Hashtable& item) const;
};

} // namespace lumbrix
