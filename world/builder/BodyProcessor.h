#pragma once

#include "world/builder/ShapeProcessor.h"
#include "content/levels/Hashtable.h"

#include <memory>

namespace lumbrix {

class CircleProcessor;
class PolygonProcessor;

// A body of several shapes ("shapes": circles and polygons, each with its own "config" and,
// optionally, a "fixtureConfig" table that becomes its fixture's user data).
class BodyProcessor : public ShapeProcessor {
public:
    explicit BodyProcessor(LevelBuilderBase* builder);
    ~BodyProcessor() override;

    void AddShapesItem(b2Body* body, Hashtable& item) override;
    // One body of its "shapes".
    ItemCount Count(Hashtable& item) override;

private:
    // Shape type -> processor; looked up as a table, so an unknown type fails with the table's
    // key-not-found message naming it.
    Hashtable subProcessors_;
    std::shared_ptr<CircleProcessor> circle_;
    std::shared_ptr<PolygonProcessor> polygon_;
};

} // namespace lumbrix
