#pragma once

#include "engine/util/Vector2.h"

#include <cstdint>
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
    // The pieces GetVertices cuts the outline into, without sampling it (the ring may drop a
    // repeated sample); past LevelLimits::GroundPieces an InvalidDataException naming "points".
    static int64_t PieceCount(const std::vector<tarvel2d::Vector2>& points, float maxWidth);
    // A ground's pieces are at most about this long (physics units).
    static constexpr float GroundPieceWidth = 0.6f;
    // Builds a segment per piece of the sampled outline, links them into a ring held by items, and
    // returns the first; leftmost is the item with the smallest rest x (the first on ties). A
    // piece shorter than 1e-4 fails as GetVertices does, before any body is made.
    static PlasticineItem* CreateParentPointsMaxWidth(LumbrixLevelBuilder& builder,
                                                      PlasticineBodyClip* parent,
                                                      const std::vector<tarvel2d::Vector2>& points,
                                                      float maxWidth, PlasticineItem*& leftmost,
                                                      std::vector<std::unique_ptr<PlasticineItem>>& items);

private:
    struct Cut;
    // The outline's spans and how each is cut, its pieces counted and checked.
    static std::vector<Cut> Cuts(const std::vector<tarvel2d::Vector2>& points, float maxWidth);
};

} // namespace lumbrix
