#pragma once

#include "content/LumbrixBodyClip.h"
#include "content/builder/LumbrixLevelBuilder.h"

namespace lumbrix::standin {

// Stand-in for the draggable platform. Registered under its class name until the real class takes its place.
class DragableBodyClip : public LumbrixBodyClip {
public:
    DragableBodyClip(LumbrixLevelBuilder* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                     std::shared_ptr<Hashtable> config)
        : LumbrixBodyClip(builder, body, std::move(view), std::move(config)) {}
};

} // namespace lumbrix::standin
