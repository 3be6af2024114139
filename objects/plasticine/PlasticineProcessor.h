#pragma once

#include "world/builder/TypeProcessorBase.h"

namespace lumbrix {

// Takes "plasticine" items: their "points" (a list of at least 2 points, physics units) become the
// outline the ground is built from.
class PlasticineProcessor : public TypeProcessorBase {
public:
    using TypeProcessorBase::TypeProcessorBase;

    PhysicsItem ProcessItem(Hashtable& item) override;
};

} // namespace lumbrix
