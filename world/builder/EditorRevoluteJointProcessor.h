#pragma once

#include "world/builder/RevoluteJointProcessor.h"

namespace lumbrix {

// A revolute joint given as an item of its own at its "position": joins the two dynamic bodies
// there, or a dynamic body and the static one under it, or a lone body and the ground. Kinematic
// bodies are never joined here. "rotationLocked" sets both limits to 0 in the item's config. Makes
// no view and no object.
class EditorRevoluteJointProcessor : public RevoluteJointProcessor {
public:
    using RevoluteJointProcessor::RevoluteJointProcessor;

    PhysicsItem ProcessItem(Hashtable& item) override;
};

} // namespace lumbrix
