/*
 * Builds the liana strip by giving LongNeckSprite pairs of edge points and per-span sample counts.
 * CreateParts fixes one count per point at construction: 2 at each end and SpanSteps for each
 * inner point. GetPairs later draws nothing when the point count no longer matches those counts,
 * so counts and points must stay in step. Points arrive in physics units and are divided by the
 * Box2D scale before pairs are made.
 */
#include "objects/scenery/plants/LianaSprite.h"

#include "engine/util/BezierUtil.h"
#include "engine/util/VectorUtil.h"
#include "world/physics/Box2DConfig.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

namespace {

// Two points at one place (a zero direction) give a pair of zero width rather than NaN.
NeckPair LianaSpritePairAt(tarvel2d::Vector2 point, tarvel2d::Vector2 direction, float width) {
    if (!(direction.Length() > 0.0f))
        return {point, point};
    const tarvel2d::Pair<tarvel2d::Vector2> p = tarvel2d::VectorUtil::GetOrthoPoints(point, direction, width);
    return {p.First, p.Second};
}

} // namespace

LianaSprite::LianaSprite(std::shared_ptr<const ILianaDrawData> data, tarvel2d::Color color, float widthPixels)
    : data_(data), width_(widthPixels * 0.03333334f) {
    SetNeckColor(color);
    CreateParts();
    RecalculateVertices();
}

void LianaSprite::CreateParts() {
    steps_.clear();
    steps_.push_back(2);
    std::shared_ptr<const ILianaDrawData> data = data_.lock();
    if (data) {
        const std::vector<tarvel2d::Vector2>& p = data->Points();
        // Writing i + 2 < size avoids unsigned underflow. Three points give one inner span, so
        // steps_ ends up with one entry per point.
        for (size_t i = 0; i + 2 < p.size(); ++i)
            steps_.push_back(SpanSteps(p[i], p[i + 1], p[i + 2]));
    }
    steps_.push_back(2);
    // This is a copy in the int type the Bezier helper takes.
    stepCounts_.assign(steps_.begin(), steps_.end());
}

int32_t LianaSprite::SpanSteps(tarvel2d::Vector2 a, tarvel2d::Vector2 b, tarvel2d::Vector2 c) {
    // The span about b runs from the middle of a–b to the middle of b–c, hence half of each
    // segment. For (0,0), (1,0), (1,1) the length is 1; 1 / 0.26666668 = 3.75 rounds up to 4
    // samples.
    const float length = 0.5f * (a - b).Length() + 0.5f * (b - c).Length();
    // A span is sampled at most this often, however long (or unreadable) its length.
    constexpr float LianaSpriteMaxSteps = 4096.0f;
    const float samples = std::ceil(length / SegmentLengthUnits);
    // A NaN length fails the >= test and falls back to 2, and an infinite one is capped. Odd
    // counts are raised to even, so 3 becomes 4.
    int32_t k = samples >= 0.0f ? static_cast<int32_t>(std::min(samples, LianaSpriteMaxSteps)) : 2;
    if (k % 2 != 0)
        ++k;
    return k;
}

int64_t LianaSprite::SampleCount(const std::vector<tarvel2d::Vector2>& points) {
    if (points.size() < 2)
        return 0;
    // The 4 covers the two end entries of 2 each, matching CreateParts.
    int64_t count = 4;
    for (size_t i = 0; i + 2 < points.size(); ++i)
        count += SpanSteps(points[i], points[i + 1], points[i + 2]);
    return count;
}

void LianaSprite::GetPairs(std::vector<NeckPair>& pairs) {
    std::shared_ptr<const ILianaDrawData> data = data_.lock();
    if (!data)
        return;
    const std::vector<tarvel2d::Vector2>& points = data->Points();
    const size_t n = points.size();
    // The sample counts were fixed for this many points.
    if (n < 2 || n != steps_.size())
        return;
    const float scale = Box2DConfig::DefaultConfig().Scale;
    pixelPoints_.clear();
    for (const tarvel2d::Vector2& p : points)
        pixelPoints_.push_back(p / scale);
    const std::vector<tarvel2d::Vector2>& p = pixelPoints_;
    const float w = width_ / scale;
    // The start pair is pushed twice, and so is the end pair, so the strip begins and ends exactly
    // on the first and last point.
    const NeckPair start = LianaSpritePairAt(p[0], p[1] - p[0], w);
    pairs.push_back(start);
    pairs.push_back(start);
    tarvel2d::Vector2 middle = p[0];
    for (size_t i = 1; i < n; ++i) {
        middle = (p[i - 1] + p[i]) * 0.5f;
        // The middle pair faces along its segment. The point pair faces along the chord from the
        // previous to the next point, which bends the strip; at the last point the min makes the
        // next point itself.
        pairs.push_back(LianaSpritePairAt(middle, p[i] - middle, w));
        pairs.push_back(LianaSpritePairAt(p[i], p[std::min(i + 1, n - 1)] - p[i - 1], w));
    }
    // Because n is at least 2, middle here is the last segment's midpoint.
    const NeckPair end = LianaSpritePairAt(p[n - 1], p[n - 1] - middle, w);
    pairs.push_back(end);
    pairs.push_back(end);
}

void LianaSprite::AddBezierPointsBezier(const std::vector<tarvel2d::Vector2>& points,
                                        std::vector<tarvel2d::Vector2>& curve) {
    tarvel2d::BezierUtil::AddBezierPoints(curve, points, stepCounts_);
}

} // namespace lumbrix
