/*
 * Turns a ground's closed outline into sampled points and then into a ring of physics segments.
 * Cuts builds one quadratic span per outline point, running between the midpoints of the edges on
 * either side of it, and decides how many pieces each span gets. PieceCount only sums those
 * counts, GetVertices samples the spans, and CreateParentPointsMaxWidth turns consecutive samples
 * into bodies, part clips and linked PlasticineItem nodes. Every entry point goes through Cuts, so
 * the piece limit is checked before any sampling or body creation.
 */
#include "objects/plasticine/SurfaceCreator.h"

#include "config/ChapterStyle.h"
#include "world/BodyClip.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LevelLimits.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "world/LevelScene.h"
#include "world/physics/Vectors.h"
#include "world/builder/RopeUtil.h"
#include "objects/plasticine/Bezier.h"
#include "objects/plasticine/PlasticineItem.h"
#include "objects/plasticine/PlasticinePartBodyClip.h"
#include "objects/plasticine/PlasticineUtil.h"

#include <cmath>
#include <string>

namespace lumbrix {

using tarvel2d::InvalidDataException;
using tarvel2d::Vector2;

// Keeps a span together with its cut, so sampling uses the same piece count that was checked
// against the limit.
struct SurfaceCreator::Cut {
    Bezier Span;
    RopeMetrics Metrics;
};

std::vector<SurfaceCreator::Cut> SurfaceCreator::Cuts(const std::vector<Vector2>& points, float maxWidth) {
    const std::size_t n = points.size();
    if (n < 2)
        throw InvalidDataException(ItemValues::Where("points") + ": a ground needs at least 2 points, not " +
                                   std::to_string(n) + ".");
    // The closing edge's midpoint is both the first and the last middle, so n points give n + 1
    // middles and n spans. For example, points (0,0), (2,0), (2,2) give middles (1,1), (1,0),
    // (2,1), (1,1).
    const Vector2 closing = (points[n - 1] + points[0]) / 2.0f;
    std::vector<Vector2> middles;
    middles.reserve(n + 1);
    middles.push_back(closing);
    for (std::size_t i = 0; i + 1 < n; ++i)
        middles.push_back((points[i] + points[i + 1]) / 2.0f);
    middles.push_back(closing);

    // The pieces are counted before any is sampled, so an outline too long is refused at once.
    std::vector<Cut> cuts;
    int64_t pieces = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Bezier span(middles[i], points[i], middles[i + 1]);
        const RopeMetrics metrics =
            RopeUtil::GetRopeMetricsByLengthMaxPartSizeMinParts(span.Length(), maxWidth, 3);
        pieces += metrics.PartsCount;
        cuts.push_back({span, metrics});
    }
    // The sum is an int64_t, so many spans cannot overflow it before the limit check throws.
    LevelLimits::Check(pieces, LevelLimits::GroundPieces,
                       ItemValues::Where("points") + ": the ground's outline makes", "pieces");
    return cuts;
}

int64_t SurfaceCreator::PieceCount(const std::vector<Vector2>& points, float maxWidth) {
    int64_t pieces = 0;
    for (const Cut& cut : Cuts(points, maxWidth))
        pieces += cut.Metrics.PartsCount;
    return pieces;
}

std::vector<Vector2> SurfaceCreator::GetVertices(const std::vector<Vector2>& points, float maxWidth) {
    std::vector<Cut> cuts = Cuts(points, maxWidth);
    const Vector2 closing = (points.back() + points.front()) / 2.0f;
    std::vector<Vector2> result;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        Bezier& span = cuts[i].Span;
        const float length = span.Length();
        const RopeMetrics& metrics = cuts[i].Metrics;
        const float step = length / static_cast<float>(metrics.PartsCount);
        // The negated test also rejects a NaN step, which a plain step < 1e-4f would let through.
        if (!std::isfinite(length) || !(step >= 1e-4f))
            throw InvalidDataException(ItemValues::Where("points") + ": the outline around point " +
                                       std::to_string(i) + " is too short to cut into segments.");
        const std::vector<float> times = span.GetTimesSequenceWithStepStartShift(step, step);
        for (int32_t k = 0; k < metrics.PartsCount; ++k) {
            // Rounding may drop the last time; the span then ends on its last piece.
            const float t = static_cast<std::size_t>(k) < times.size()
                                ? times[static_cast<std::size_t>(k)]
                                : static_cast<float>(k) / metrics.PartsCount;
            const Vector2 point = span.GetPointByTime(t);
            if (!IsFinite(point))
                throw InvalidDataException(ItemValues::Where("points") + ": the outline is out of range.");
            result.push_back(point);
        }
    }
    // The closing midpoint is appended so that the last piece ends where the loop closes.
    result.push_back(closing);
    return result;
}

PlasticineItem* SurfaceCreator::CreateParentPointsMaxWidth(
    LumbrixLevelBuilder& builder, PlasticineBodyClip* parent, const std::vector<Vector2>& points,
    float maxWidth, PlasticineItem*& leftmost, std::vector<std::unique_ptr<PlasticineItem>>& items) {
    // A loop folding back on itself (an outline of two points) may sample one place twice in a
    // row; the piece between would have no direction, so the repeated sample is dropped.
    std::vector<Vector2> vertices;
    for (const Vector2& vertex : GetVertices(points, maxWidth)) {
        if (vertices.empty() || Vector2::Distance(vertices.back(), vertex) >= 1e-4f)
            vertices.push_back(vertex);
    }
    // Three vertices already give two pieces; anything fewer leaves nothing to link into a ring.
    if (vertices.size() < 3)
        throw InvalidDataException(ItemValues::Where("points") +
                                   ": the sampled outline has no length to cut into segments.");
    LevelScene& game = builder.GetGame();
    const int32_t chapter = game.ChapterIndex();
    PlasticineItem* first = nullptr;
    PlasticineItem* last = nullptr;
    leftmost = nullptr;
    // run counts how many more consecutive segments are decorated. Once it is used up, each
    // segment has a 0.2 chance of starting a new run of floor(5 * u + 5) segments, which is 5 to 9
    // while u stays below 1.
    int32_t run = 0;
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
        if (run <= 0) {
            const double u = tarvel2d::Maths::NextDouble();
            if (u < 0.2)
                run = static_cast<int32_t>(std::floor(5.0 * tarvel2d::Maths::NextDouble() + 5.0));
        }
        const Vector2 d = vertices[i + 1] - vertices[i];
        const float length = d.Length();
        const float angle = std::atan2(d.Y, d.X);
        // After the dedupe above, length is at least 1e-4, so the division stays finite. The unit
        // normal (d.Y, -d.X) / length, scaled by half of the box's 0.8333333 depth, moves the box
        // centre off the outline so that one long face lies along it.
        const Vector2 centre =
            (vertices[i] + vertices[i + 1]) / 2.0f + Vector2(d.Y, -d.X) * (0.41666666f / length);
        b2Body* body =
            PlasticineUtil::CreateSurfaceBodyWidthAnglePosition(builder.World(), 0.6f, angle, centre);
        const bool decorate = run > 0 || game.IsWhite() || ChapterStyle::HasOwnLook(chapter);
        auto part = BodyClip::Make<PlasticinePartBodyClip>(&builder, body, parent, length, decorate);
        part->CreateGrass();
        // run is decremented for every segment and may go negative; the run <= 0 test above then
        // rolls again.
        --run;
        items.push_back(std::make_unique<PlasticineItem>(part, length));
        PlasticineItem* item = items.back().get();
        // The strict comparison keeps the earlier item on ties.
        if (leftmost == nullptr || item->RestPosition().X < leftmost->RestPosition().X)
            leftmost = item;
        if (last == nullptr) {
            first = last = item;
        } else {
            last->InsertAfter(item);
            last = item;
        }
    }
    // Links last before first, which closes the chain into a ring.
    first->InsertBefore(last);
    return first;
}

} // namespace lumbrix
