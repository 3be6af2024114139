#pragma once

#include "engine/util/Vector2.h"

#include <cstdint>

class b2Body;

namespace lumbrix {

class PhysicsWorld;
class PlasticineItem;

// The segment body and walks along the ring.
class PlasticineUtil {
public:
    // A kinematic box width wide and 0.8333333 deep with an edge 0.2083333 below it, in the
    // ground's collision category, damped. Outside the step only.
    static b2Body* CreateSurfaceBodyWidthAnglePosition(PhysicsWorld& world, float width, float angle,
                                                       tarvel2d::Vector2 position);
    // The item count steps away: toward Next when direction >= 0, else toward Previous.
    static PlasticineItem* GetItemCountDirection(PlasticineItem* item, int32_t count, int32_t direction);
};

} // namespace lumbrix
