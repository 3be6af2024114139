#pragma once

#include "content/LumbrixBodyClip.h"
#include "content/builder/LumbrixLevelBuilder.h"
#include "content/builder/PhysicsItem.h"
#include "engine/scene/Sprite.h"

namespace lumbrix::standin {

// Stand-in for the rope-link hint. Registered under its class name until the real class takes its place.
class SnotLinkHint : public LumbrixBodyClip {
public:
    // The physics item is not handed on: the object has no body.
    SnotLinkHint(LumbrixLevelBuilder* builder, const PhysicsItem& physicsItem,
                 std::shared_ptr<tarvel2d::Sprite> sprite, std::shared_ptr<Hashtable> config)
        : LumbrixBodyClip(builder, nullptr, std::move(sprite), std::move(config)) {}
};

} // namespace lumbrix::standin
