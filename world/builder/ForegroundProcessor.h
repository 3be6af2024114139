#pragma once

#include "world/builder/TypeProcessorBase.h"

namespace lumbrix {

// A foreground decoration: in the item's config "z" becomes "12" when it has none, and "skipClip"
// is set when it names no object type, so it gets a view in front of the level and no object
// unless it asks for one. Returns the placeholder.
class ForegroundProcessor : public TypeProcessorBase {
public:
    using TypeProcessorBase::TypeProcessorBase;

    PhysicsItem ProcessItem(Hashtable& item) override;
};

} // namespace lumbrix
