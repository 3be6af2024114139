#pragma once

#include "engine/util/Color.h"
#include "objects/ropes/LongNeckSprite.h"
#include "objects/scenery/plants/ILianaDrawData.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumbrix {

// A liana drawn as a smooth dark strip through its points: the strip runs through the middle of
// every segment and bends toward the points between them, starting and ending exactly at the first
// and last point. Each span about a point takes about one curve sample per 8 pixels of its length,
// counted once at construction from the points as they are then.
//
// The strip holds its points weakly, so an owner that draws itself through this sprite may also
// keep it; with the points gone the strip keeps its last shape.
class LianaSprite final : public LongNeckSprite {
public:
    LianaSprite(std::shared_ptr<const ILianaDrawData> data, tarvel2d::Color color, float widthPixels);

    std::shared_ptr<const ILianaDrawData> Data() const { return data_.lock(); }
    // Physics units.
    float Width() const { return width_; }
    float SegmentLength() const { return segmentLength_; }
    const std::vector<int32_t>& Steps() const { return steps_; }

    // Rebuilds the strip from the points as they are now.
    void Refresh() { RecalculateVertices(); }

    // The curve samples a strip through these points (physics units) takes.
    static int64_t SampleCount(const std::vector<tarvel2d::Vector2>& points);

protected:
    void GetPairs(std::vector<NeckPair>& pairs) override;
    void AddBezierPointsBezier(const std::vector<tarvel2d::Vector2>& points,
                               std::vector<tarvel2d::Vector2>& curve) override;

private:
    void CreateParts();
    // The samples of the span about point b, from a to c.
    static int32_t SpanSteps(tarvel2d::Vector2 a, tarvel2d::Vector2 b, tarvel2d::Vector2 c);

    std::weak_ptr<const ILianaDrawData> data_;
    float width_ = 0.0f;
    // 8 pixels.
    static constexpr float SegmentLengthUnits = 0.26666668f;
    float segmentLength_ = SegmentLengthUnits;
    std::vector<int32_t> steps_;
    std::vector<int> stepCounts_;
    std::vector<tarvel2d::Vector2> pixelPoints_;
};

} // namespace lumbrix
