#pragma once

#include "content/LumbrixBodyClip.h"
#include "content/builder/LumbrixLevelBuilder.h"
#include "content/builder/PhysicsItem.h"
#include "engine/scene/Sprite.h"

namespace lumbrix::standin {

// Stand-in for the trampoline hint. Registered under its class name until the real class takes its place.
class SlingshotHint : public LumbrixBodyClip {
public:
    // The physics item is not handed on: the object has no body.
    SlingshotHint(LumbrixLevelBuilder* builder, const PhysicsItem& physicsItem,
                  std::shared_ptr<tarvel2d::Sprite> sprite, std::shared_ptr<Hashtable> config)
        : LumbrixBodyClip(builder, nullptr, std::move(sprite), std::move(config)) {}

    // Run by the factory after construction; the real hint finds its trampoline and listens to it.
    virtual void Initialize() {}
};

} // namespace lumbrix::standin
