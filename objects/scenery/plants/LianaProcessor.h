#pragma once

#include "world/builder/JointProcessorBase.h"

namespace lumbrix {

// Takes "liana" items: reads their "points" (at least two, physics units) and finds the body under
// the first, as a rope finds the body it hangs from; hands on a LianaData.
class LianaProcessor : public JointProcessorBase {
public:
    using JointProcessorBase::JointProcessorBase;

    PhysicsItem ProcessItem(Hashtable& item) override;
};

} // namespace lumbrix
