#pragma once

#include "engine/graphics/Vertex.h"
#include "engine/scene/primitives/PrimitivesNode.h"
#include "engine/util/Vector2.h"

#include <array>
#include <memory>

namespace lumbrix {

class BaloonTail;

// Draws the balloon's tail: a black band tapering along a quadratic curve through the tail's three
// bodies, a thin outline around it and the end sprite at its tip. Positions are pixels relative to
// the tail's root.
class BaloonTailSprite : public tarvel2d::PrimitivesNode {
public:
    // The tail outlives the sprite's use: the balloon owns both.
    BaloonTailSprite(std::shared_ptr<BaloonTail> tail, float physicsScale);

    static constexpr int Samples = 33;
    static constexpr int OutlineCount = 2 * Samples;
    static constexpr int StrokeCount = 4 * (OutlineCount + 1);

    void Update(float dt) override;

    const std::shared_ptr<tarvel2d::Node>& EndSprite() const { return endSprite_; }
    const std::array<tarvel2d::Vertex, OutlineCount>& BodyVertices() const { return bodyVertices_; }
    const std::array<tarvel2d::Vector2, OutlineCount>& Outline() const { return outline_; }
    const std::array<tarvel2d::Vertex, StrokeCount>& OutlineVertices() const { return outlineVertices_; }

protected:
    void DrawPrimitives() override;

private:
    void UpdateStroke();

    std::shared_ptr<BaloonTail> tail_;
    float physicsScale_;
    std::shared_ptr<tarvel2d::Node> endSprite_;
    std::array<tarvel2d::Vertex, OutlineCount> bodyVertices_{};
    std::array<tarvel2d::Vector2, OutlineCount> outline_{};
    std::array<tarvel2d::Vertex, StrokeCount> outlineVertices_{};
};

} // namespace lumbrix
