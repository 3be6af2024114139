#pragma once

#include "world/builder/JointProcessorBase.h"

#include <vector>

namespace lumbrix {

// Takes "liana" items: reads their "points" (at least two, physics units) and finds the body under
// the first, as a rope finds the body it hangs from; hands on a LianaData.
class LianaProcessor : public JointProcessorBase {
public:
    using JointProcessorBase::JointProcessorBase;

    PhysicsItem ProcessItem(Hashtable& item) override;
    // Its curve samples; a liana of more than LevelLimits::LianaSamples is refused.
    ItemCount Count(Hashtable& item) override;

private:
    // The item's points, refused when fewer than two or making too many samples.
    static std::vector<tarvel2d::Vector2> CheckedPoints(Hashtable& item);
};

} // namespace lumbrix
