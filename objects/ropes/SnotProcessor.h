#pragma once

#include "world/builder/JointProcessorBase.h"
#include "engine/util/Vector2.h"
#include "world/physics/JointHandle.h"
#include "world/builder/RopeMetrics.h"

#include <memory>

class b2Body;

namespace lumbrix {

class SnotData;

// Builds a "snot" item (and, through its subclasses, every other rope-like item): a chain of small
// bodies from the item's "start" to its "end", hung from the body under the start point. The result
// is the rope's SnotData, handed to the object factory. Physics units throughout.
class SnotProcessor : public JointProcessorBase {
public:
    SnotProcessor(std::string key, LevelBuilderBase* builder, float maxPartLength)
        : JointProcessorBase(std::move(key), builder), maxPartLength_(maxPartLength) {}

    PhysicsItem ProcessItem(Hashtable& item) override;
    // Its start body and parts; a rope of more parts than LevelLimits::RopeParts is refused.
    ItemCount Count(Hashtable& item) override;

    float MaxPartLength() const { return maxPartLength_; }

    // The rope collision filter: category 2, colliding with everything but categories 2 and 4.
    static void ApplyRopeFilter(b2Body* body);
    // A dynamic body at the position with one sensor circle of 5 pixels.
    static b2Body* CreateCircleBody(PhysicsWorld& world, tarvel2d::Vector2 position, float density);
    // Ground segments and collectibles are no place to hang from: what hangs there takes the
    // level's ground body instead.
    static bool IsGroundLike(const b2Body* body);

protected:
    // The item's cut, refused past LevelLimits::RopeParts.
    RopeMetricsWithCoords CheckedMetrics(Hashtable& item);
    // The rope as built, before any processor-specific finishing.
    std::shared_ptr<SnotData> BuildRope(Hashtable& item);

    virtual float GetStartDensity() { return 0.13f; }
    virtual RopeMetricsWithCoords GetRopeMetricsEndItem(tarvel2d::Vector2 start, tarvel2d::Vector2 end,
                                                        Hashtable& item);
    virtual float LinearDamping() { return 1.0f; }
    virtual float GetDensityTotal(int index, int total) { return index == total - 1 ? 0.221f : 0.13f; }
    virtual b2Body* CreatePartBodyEndIndexTotalDensity(tarvel2d::Vector2 start, tarvel2d::Vector2 end,
                                                       int index, int total, float density);
    virtual JointHandle JoinBodiesEndBodyStartEndIndexTotal(b2Body* previous, b2Body* part,
                                                            tarvel2d::Vector2 start, tarvel2d::Vector2 end,
                                                            int index, int total);

    // Metrics of the straight span with at least minParts parts.
    RopeMetricsWithCoords StraightMetrics(tarvel2d::Vector2 start, tarvel2d::Vector2 end, float length,
                                          int minParts) const;
    // A revolute joint between the two bodies at the world point, the bodies not colliding.
    JointHandle CreatePin(b2Body* a, b2Body* b, tarvel2d::Vector2 point);

private:
    float maxPartLength_;
};

} // namespace lumbrix
