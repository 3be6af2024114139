/*
 * Reads a plasticine item's point list and rejects a list of fewer than two points. The points are
 * then either counted into the ground pieces SurfaceCreator will cut them into, or handed on
 * unchanged as the item's physics data.
 */
#include "objects/plasticine/PlasticineProcessor.h"

#include "world/builder/ItemValues.h"
#include "objects/plasticine/SurfaceCreator.h"
#include "content/levels/Hashtable.h"
#include "engine/util/Exceptions.h"

#include <string>
#include <vector>

namespace lumbrix {

using tarvel2d::Vector2;

std::shared_ptr<std::vector<Vector2>> PlasticineProcessor::Points(Hashtable& item) {
    std::shared_ptr<LevelList> list = ItemValues::List(item, "points");
    auto points = std::make_shared<std::vector<Vector2>>();
    points->reserve(list->size());
    // Each entry is read with its own "points/i" location, so a bad point is reported by its
    // index.
    for (std::size_t i = 0; i < list->size(); ++i)
        points->push_back(
            ItemValues::PointEntry((*list)[i], ItemValues::Where("points/" + std::to_string(i))));
    // Checked after every entry is read, so a malformed entry is reported before a too-short list.
    if (points->size() < 2)
        throw tarvel2d::InvalidDataException(ItemValues::Where("points") +
                                             ": a ground needs at least 2 points, not " +
                                             std::to_string(points->size()) + ".");
    return points;
}

ItemCount PlasticineProcessor::Count(Hashtable& item) {
    return {.GroundPieces = SurfaceCreator::PieceCount(*Points(item), SurfaceCreator::GroundPieceWidth)};
}

PhysicsItem PlasticineProcessor::ProcessItem(Hashtable& item) {
    return PhysicsItem::OfData(Points(item));
}

} // namespace lumbrix
