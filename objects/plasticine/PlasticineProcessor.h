#pragma once

#include "world/builder/TypeProcessorBase.h"
#include "engine/util/Vector2.h"

#include <memory>
#include <vector>

namespace lumbrix {

// Takes "plasticine" items: their "points" (a list of at least 2 points, physics units) become the
// outline the ground is built from.
class PlasticineProcessor : public TypeProcessorBase {
public:
    using TypeProcessorBase::TypeProcessorBase;

    PhysicsItem ProcessItem(Hashtable& item) override;
    // The pieces of the ground its object cuts the outline into.
    ItemCount Count(Hashtable& item) override;

private:
    static std::shared_ptr<std::vector<tarvel2d::Vector2>> Points(Hashtable& item);
};

} // namespace lumbrix
