#pragma once

#include "engine/util/Vector2.h"

#include <memory>
#include <vector>

namespace lumbrix {

class LumbrixLevelBuilder;
class PlasticineBodyClip;
class PlasticineItem;

// Turns a ground's outline into its ring of segments.
class SurfaceCreator {
public:
    // The closed quadratic curve through the midpoints of the outline (whose points are its
    // controls), cut into pieces of at most about maxWidth, at least 3 per span: a closed polyline
    // that starts and ends at the midpoint of the last and first outline points. Fewer than two
    // points, a span shorter than 1e-4 per piece or a point that is not finite is an InvalidDataException
    // naming "points".
    static std::vector<tarvel2d::Vector2> GetVertices(const std::vector<tarvel2d::Vector2>& points,
                                                      float maxWidth);
    // Builds a segment per piece of the sampled outline, links them into a ring held by items, and
    // returns the first; leftmost is the item with the smallest rest x (the first on ties). A
    // piece shorter than 1e-4 fails as GetVertices does, before any body is made.
    static PlasticineItem* CreateParentPointsMaxWidth(LumbrixLevelBuilder& builder,
                                                      PlasticineBodyClip* parent,
                                                      const std::vector<tarvel2d::Vector2>& points,
                                                      float maxWidth, PlasticineItem*& leftmost,
                                                      std::vector<std::unique_ptr<PlasticineItem>>& items);
};

} // namespace lumbrix
