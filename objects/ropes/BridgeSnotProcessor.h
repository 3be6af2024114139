#pragma once

#include "objects/ropes/StrongSnotProcessor.h"

namespace lumbrix {

// Builds a "bridgeSnot": solid planks 10 pixels thick, each spanning its part, pinned end to end.
class BridgeSnotProcessor : public StrongSnotProcessor {
public:
    using StrongSnotProcessor::StrongSnotProcessor;

    PhysicsItem ProcessItem(Hashtable& item) override;

protected:
    b2Body* CreatePartBodyEndIndexTotalDensity(tarvel2d::Vector2 start, tarvel2d::Vector2 end, int index,
                                               int total, float density) override;
    JointHandle JoinBodiesEndBodyStartEndIndexTotal(b2Body* previous, b2Body* part, tarvel2d::Vector2 start,
                                                    tarvel2d::Vector2 end, int index, int total) override;
    // The part's world points become the plank's extent relative to the part body (at end).
    virtual void GetLocalPartPositionsTotalStartEnd(int index, int total, tarvel2d::Vector2& start,
                                                    tarvel2d::Vector2& end);

    // A zero span makes no plank: a data error naming the item.
    static void CheckSpan(const Hashtable& item);
    // The plank from `from` to `to` (physics units, relative to the body) on a dynamic body at position.
    b2Body* CreatePlank(tarvel2d::Vector2 position, tarvel2d::Vector2 from, tarvel2d::Vector2 to,
                        float density);
};

} // namespace lumbrix
