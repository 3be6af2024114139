#pragma once

#include "engine/graphics/Vertex.h"
#include "engine/scene/primitives/PrimitivesNode.h"
#include "engine/util/Color.h"
#include "engine/util/Vector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumbrix {

// The outline at the ground's pull limit: a thin line along a smooth closed curve, fading out on
// both sides, shown while the player drags (HighlightAlpha above 0). Make with Make: the bands
// and colours come from the kind's virtual widths and colours.
class PlasticineBorder : public tarvel2d::PrimitivesNode {
public:
    template <class T> static std::shared_ptr<T> Make(const std::vector<tarvel2d::Vector2>& points) {
        auto border = std::make_shared<T>();
        static_cast<PlasticineBorder&>(*border).Init(points);
        return border;
    }

    virtual float BorderWidth() const { return width_ / 2.0f; }
    virtual tarvel2d::Color OutColor() const { return {255, 255, 255, 0}; }
    virtual tarvel2d::Color InColor() const { return {0, 0, 0, 0}; }
    virtual tarvel2d::Color CenterColor() const { return {127, 127, 127, 255}; }
    // The centre colour with its alpha scaled by HighlightAlpha / 255.
    tarvel2d::Color ScaledCenterColor() const;
    void CreateColors();

    int32_t HighlightAlpha() const { return highlightAlpha_; }
    void SetHighlightAlpha(int32_t value) { highlightAlpha_ = value; }
    int32_t SegmentCount() const { return segmentCount_; }
    float Width() const { return width_; }
    const std::vector<tarvel2d::Vertex>& OuterBand() const { return outerBand_; }
    const std::vector<tarvel2d::Vertex>& InnerBand() const { return innerBand_; }
    const std::vector<tarvel2d::Vector2>& Curve() const { return curve_; }

protected:
    void DrawPrimitives() override;

private:
    void Init(const std::vector<tarvel2d::Vector2>& points);

    std::vector<tarvel2d::Vector2> curve_;
    std::vector<tarvel2d::Vertex> outerBand_;
    std::vector<tarvel2d::Vertex> innerBand_;
    int32_t segmentCount_ = 0;
    float width_ = 2.0f;
    int32_t highlightAlpha_ = 0;
};

// The black style's outline, in its blue.
class BlackPlasticineBorder : public PlasticineBorder {
public:
    float BorderWidth() const override { return 1.0f; }
    tarvel2d::Color CenterColor() const override { return {26, 70, 99, 255}; }
    tarvel2d::Color InColor() const override { return Clear(CenterColor()); }
    tarvel2d::Color OutColor() const override { return Clear(CenterColor()); }

private:
    static tarvel2d::Color Clear(tarvel2d::Color c) { return {c.R(), c.G(), c.B(), 0}; }
};

// Chapter index 6's outline, in its green.
class GreenPlasticineBorder : public BlackPlasticineBorder {
public:
    tarvel2d::Color CenterColor() const override { return {186, 251, 23, 255}; }
};

// Chapter index 5's outline: a solid yellow line.
class NewFriendPlasticineBorder : public PlasticineBorder {
public:
    float BorderWidth() const override { return 1.0f; }
    tarvel2d::Color CenterColor() const override { return {255, 251, 0, 255}; }
    tarvel2d::Color InColor() const override { return ScaledCenterColor(); }
    tarvel2d::Color OutColor() const override { return ScaledCenterColor(); }
};

} // namespace lumbrix
