#pragma once

#include "world/builder/TypeProcessorBase.h"

namespace lumbrix {

// Makes nothing and returns the placeholder, so the item still gets its view and object (hints).
class FakeProcessor : public TypeProcessorBase {
public:
    using TypeProcessorBase::TypeProcessorBase;

    PhysicsItem ProcessItem(Hashtable& item) override { return PhysicsItem::Placeholder(); }
};

} // namespace lumbrix
