#pragma once

#include "content/LumbrixBodyClip.h"
#include "content/builder/LumbrixLevelBuilder.h"
#include "content/builder/PhysicsItem.h"

namespace lumbrix::standin {

// Stand-in for the foreground with oscillating opacity. Registered under its class name until the real class
// takes its place.
class AlphaForeground : public LumbrixBodyClip {
public:
    // The physics item is not handed on: the object has no body.
    AlphaForeground(LumbrixLevelBuilder* builder, const PhysicsItem& physicsItem,
                    std::shared_ptr<tarvel2d::Node> view, std::shared_ptr<Hashtable> config)
        : LumbrixBodyClip(builder, nullptr, std::move(view), std::move(config)) {}
};

} // namespace lumbrix::standin
