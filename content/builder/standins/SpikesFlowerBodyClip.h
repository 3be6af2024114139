#pragma once

#include "content/LumbrixBodyClip.h"
#include "content/builder/LumbrixLevelBuilder.h"

namespace lumbrix::standin {

// Stand-in for the carnivorous flower. Registered under its class name until the real class takes its place.
class SpikesFlowerBodyClip : public LumbrixBodyClip {
public:
    SpikesFlowerBodyClip(LumbrixLevelBuilder* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                         std::shared_ptr<Hashtable> config)
        : LumbrixBodyClip(builder, body, std::move(view), std::move(config)) {}
};

} // namespace lumbrix::standin
