/*
 * Validates a liana item's points and turns them into a LianaData anchored on the body under the
 * first point. The counting pass and the building pass both go through CheckedPoints, so a bad
 * item is refused with the same message in either. The sample count is checked against the level
 * limit with the same SpanSteps rule the sprite later uses.
 */
#include "objects/scenery/plants/LianaProcessor.h"

#include "world/builder/ItemValues.h"
#include "world/builder/LevelLimits.h"
#include "world/builder/LevelBuilderBase.h"
#include "content/levels/Hashtable.h"
#include "engine/util/Exceptions.h"
#include "world/physics/PhysicsWorld.h"
#include "world/physics/Vectors.h"
#include "objects/ropes/SnotProcessor.h"
#include "objects/scenery/plants/LianaData.h"
#include "objects/scenery/plants/LianaSprite.h"

#include <box2d/b2_body.h>

#include <string>
#include <vector>

namespace lumbrix {

std::vector<tarvel2d::Vector2> LianaProcessor::CheckedPoints(Hashtable& item) {
    std::shared_ptr<LevelList> list = ItemValues::List(item, "points");
    std::vector<tarvel2d::Vector2> points;
    points.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i)
        points.push_back(
            ItemValues::PointEntry((*list)[i], ItemValues::Where("points/" + std::to_string(i))));
    if (points.size() < 2) {
        // The id is only for the message; a missing one shows as '?'.
        const std::string id = ItemValues::String(item, "config/id").value_or("?");
        throw tarvel2d::InvalidDataException(ItemValues::Where("points") + ": the liana '" + id +
                                             "' needs at least 2 points, not " +
                                             std::to_string(points.size()) + ".");
    }
    // This runs after the size check, so SampleCount always sees at least two points here.
    LevelLimits::Check(LianaSprite::SampleCount(points), LevelLimits::LianaSamples,
                       ItemValues::Where("points") + ": the liana makes", "curve samples");
    return points;
}

ItemCount LianaProcessor::Count(Hashtable& item) {
    return {.LianaSamples = LianaSprite::SampleCount(CheckedPoints(item))};
}

PhysicsItem LianaProcessor::ProcessItem(Hashtable& item) {
    const std::vector<tarvel2d::Vector2> points = CheckedPoints(item);
    // The hold is found as a rope finds its own; a ground-like body is replaced by the builder's
    // ground body.
    b2Body* anchor = GetBodyByWorldReq(points.front(), nullptr);
    if (SnotProcessor::IsGroundLike(anchor))
        anchor = Builder()->GroundBody();
    std::vector<tarvel2d::Vector2> local;
    local.reserve(points.size());
    // Points are stored in the anchor's frame so they follow it when it moves or turns; LianaData
    // maps them back to the world each frame.
    for (const tarvel2d::Vector2& p : points)
        local.push_back(ToVector2(anchor->GetLocalPoint(ToB2(p))));
    return PhysicsItem::OfData(std::make_shared<LianaData>(Builder()->World(), anchor, std::move(local)));
}

} // namespace lumbrix
