#pragma once

#include "world/builder/TypeProcessorBase.h"

namespace lumbrix {

// Sets the running level's light point to the item's "position" (physics units); makes nothing.
class LightPointProcessor : public TypeProcessorBase {
public:
    using TypeProcessorBase::TypeProcessorBase;

    PhysicsItem ProcessItem(Hashtable& item) override;
};

} // namespace lumbrix
