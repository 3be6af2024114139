#pragma once

#include "world/builder/ShapeProcessor.h"

namespace lumbrix {

// A polygon of the item's "vertices" relative to its body: 3 to 8 points making a convex hull
// with an area (Box2D winds it and takes the hull of more than three).
class PolygonProcessor : public ShapeProcessor {
public:
    using ShapeProcessor::ShapeProcessor;

    std::unique_ptr<b2Shape> CreateShape(Hashtable& item) const override;
};

} // namespace lumbrix
