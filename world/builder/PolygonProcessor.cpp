/*
 * Builds a Box2D polygon shape from the item's "vertices" list. The count and geometry are checked
 * before Box2D sees them, so a bad level throws InvalidDataException instead.
 */
#include "world/builder/PolygonProcessor.h"

#include "world/builder/ItemValues.h"
#include "content/levels/Hashtable.h"
#include "engine/util/Exceptions.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/Vectors.h"

#include <box2d/b2_polygon_shape.h>

#include <vector>

namespace lumbrix {

using tarvel2d::InvalidDataException;
using tarvel2d::Vector2;

std::unique_ptr<b2Shape> PolygonProcessor::CreateShape(Hashtable& item) const {
    std::shared_ptr<LevelList> list = ItemValues::List(item, "vertices");
    std::vector<Vector2> vertices;
    vertices.reserve(list->size());
    // Each point is read under its own path, so a bad third vertex is reported at "vertices/2".
    for (std::size_t i = 0; i < list->size(); ++i)
        vertices.push_back(
            ItemValues::PointEntry((*list)[i], ItemValues::Where("vertices/" + std::to_string(i))));
    // Box2D aborts on any of these; a bad level must fail its load instead.
    if (vertices.size() < 3 || vertices.size() > b2_maxPolygonVertices)
        throw InvalidDataException(ItemValues::Where("vertices") + ": a polygon takes 3 to " +
                                   std::to_string(b2_maxPolygonVertices) + " points, not " +
                                   std::to_string(vertices.size()) + ".");
    // This runs only after the count check, so the geometry test always sees 3 to
    // b2_maxPolygonVertices points.
    if (!PhysicsUtil::MakesPolygon(vertices))
        throw InvalidDataException(ItemValues::Where("vertices") +
                                   ": the points make no convex polygon with an area (welded or in a line).");
    // A fixed-size array is enough because the count check above keeps the vertex count within
    // b2_maxPolygonVertices.
    b2Vec2 points[b2_maxPolygonVertices];
    for (std::size_t i = 0; i < vertices.size(); ++i)
        points[i] = ToB2(vertices[i]);
    auto polygon = std::make_unique<b2PolygonShape>();
    // Set is given only the number of points actually read, not the whole array.
    polygon->Set(points, static_cast<int32>(vertices.size()));
    return polygon;
}

} // namespace lumbrix
