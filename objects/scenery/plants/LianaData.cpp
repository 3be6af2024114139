/*
 * Maps a liana's points from its anchor's frame into the world on request. The anchor is resolved
 * through the physics world on each call, so a body that has left the world yields no points
 * instead of a stale pointer.
 */
#include "objects/scenery/plants/LianaData.h"

#include "world/physics/Vectors.h"

#include <box2d/b2_body.h>

namespace lumbrix {

LianaData::LianaData(PhysicsWorld& world, b2Body* anchor, std::vector<tarvel2d::Vector2> localPoints)
    : LocalPoints(std::move(localPoints)), world_(&world), anchor_(world.RefOf(anchor)) {}

b2Body* LianaData::AnchorBody() const {
    // A reference with no body is never resolved.
    return anchor_.Body == nullptr ? nullptr : world_->Resolve(anchor_);
}

bool LianaData::WorldPoints(std::vector<tarvel2d::Vector2>& out) const {
    const b2Body* anchor = AnchorBody();
    if (anchor == nullptr)
        return false;
    out.resize(LocalPoints.size());
    for (std::size_t i = 0; i < LocalPoints.size(); ++i)
        out[i] = ToVector2(anchor->GetWorldPoint(ToB2(LocalPoints[i])));
    return true;
}

} // namespace lumbrix
