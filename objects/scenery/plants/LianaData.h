#pragma once

#include "engine/util/Vector2.h"
#include "world/physics/PhysicsWorld.h"

#include <string>
#include <vector>

class b2Body;

namespace lumbrix {

// A level liana as its processor leaves it: its points (at least two, physics units) in the frame
// of the body it hangs from, the body under its first point. The anchor may leave the world before
// the liana does, so it is kept as a reference the world resolves.
class LianaData {
public:
    LianaData(PhysicsWorld& world, b2Body* anchor, std::vector<tarvel2d::Vector2> localPoints);

    // The anchor's frame.
    std::vector<tarvel2d::Vector2> LocalPoints;

    // Null once the anchor left the world.
    b2Body* AnchorBody() const;
    // The points where the anchor holds them now; false (and out unchanged) once it is gone.
    bool WorldPoints(std::vector<tarvel2d::Vector2>& out) const;

private:
    PhysicsWorld* world_;
    BodyRef anchor_;
};

} // namespace lumbrix
