#pragma once

#include "content/LumbrixBodyClip.h"
#include "content/builder/LumbrixLevelBuilder.h"
#include "engine/scene/Sprite.h"

namespace lumbrix::standin {

// Stand-in for the cactus. Registered under its class name until the real class takes its place.
class KaktusBodyClip : public LumbrixBodyClip {
public:
    KaktusBodyClip(LumbrixLevelBuilder* builder, b2Body* body, std::shared_ptr<tarvel2d::Sprite> sprite,
                   std::shared_ptr<Hashtable> config)
        : LumbrixBodyClip(builder, body, std::move(sprite), std::move(config)) {}
};

} // namespace lumbrix::standin
