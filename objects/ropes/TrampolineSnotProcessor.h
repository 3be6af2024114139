#pragma once

#include "objects/ropes/BridgeSnotProcessor.h"

#include <memory>
#include <vector>

namespace lumbrix {

class TrampolineBandSegment;

// Builds a "trampoline": an odd number of overlapping planks on soft zero-length links, both ends
// pinned to the ground beside a small static post, with no start body.
class TrampolineSnotProcessor : public BridgeSnotProcessor {
public:
    explicit TrampolineSnotProcessor(LevelBuilderBase* builder)
        : BridgeSnotProcessor("trampoline", builder, 0.6666667f) {}

    PhysicsItem ProcessItem(Hashtable& item) override;
    // Its planks and two posts (the start body goes once built).
    ItemCount Count(Hashtable& item) override;

    // The band segments of the item being built.
    const std::vector<std::shared_ptr<TrampolineBandSegment>>& Parts() const { return parts_; }
    // Physics units (5 pixels).
    static float PostRadius();

protected:
    RopeMetricsWithCoords GetRopeMetricsEndItem(tarvel2d::Vector2 start, tarvel2d::Vector2 end,
                                                Hashtable& item) override;
    float GetDensityTotal(int index, int total) override { return 2.0f; }
    b2Body* CreatePartBodyEndIndexTotalDensity(tarvel2d::Vector2 start, tarvel2d::Vector2 end, int index,
                                               int total, float density) override;
    JointHandle JoinBodiesEndBodyStartEndIndexTotal(b2Body* previous, b2Body* part, tarvel2d::Vector2 start,
                                                    tarvel2d::Vector2 end, int index, int total) override;
    void GetLocalPartPositionsTotalStartEnd(int index, int total, tarvel2d::Vector2& start,
                                            tarvel2d::Vector2& end) override;

private:
    void CreatePost(tarvel2d::Vector2 position);

    std::vector<std::shared_ptr<TrampolineBandSegment>> parts_;
};

} // namespace lumbrix
