#pragma once

#include "world/builder/ShapeProcessor.h"

namespace lumbrix {

// A circle of the item's "radius". A "circle" item of its own is centred on its body; a circle
// among a "body" item's shapes sits at its own "position" relative to that body.
class CircleProcessor : public ShapeProcessor {
public:
    CircleProcessor(std::string key, LevelBuilderBase* builder, bool centredOnBody = true)
        : ShapeProcessor(std::move(key), builder), centredOnBody_(centredOnBody) {}

    std::unique_ptr<b2Shape> CreateShape(Hashtable& item) const override;

private:
    bool centredOnBody_;
};

} // namespace lumbrix
