#pragma once

#include "engine/graphics/Vertex.h"
#include "engine/scene/primitives/PrimitivesNode.h"
#include "engine/util/Color.h"
#include "objects/hero/PointAndAngle.h"

#include <array>
#include <optional>
#include <vector>

namespace lumbrix {

// The ribbon of the light styles: three points swinging after the hero's motion, drawn as a filled,
// smoothed outline with a soft border. Its root is the node's origin (the hero's centre).
class HeroTail : public tarvel2d::PrimitivesNode {
public:
    // The node colour is the tail's.
    explicit HeroTail(tarvel2d::Color color);

    void Update(float dt) override;
    void Triangulate();

    PointAndAngle& First() { return points_[0]; }
    PointAndAngle& Second() { return points_[1]; }
    PointAndAngle& Third() { return points_[2]; }
    const std::array<PointAndAngle, 3>& Points() const { return points_; }
    const std::vector<tarvel2d::Vector2>& Curve() const { return curve_; }
    const std::vector<tarvel2d::Vector2>& ControlPoints() const { return controlPoints_; }
    // None before the first triangulation.
    const std::optional<std::vector<tarvel2d::Vertex>>& Vertices() const { return vertices_; }
    const std::vector<tarvel2d::Vertex>& BorderVertices() const { return borderVertices_; }

    // Written by the hero each update.
    float Speed = 0.0f;
    float TargetAngle = 0.0f;
    float SpeedFactor = 1.0f;
    bool OnGround = false;
    float BorderWidth = 2.0f;

protected:
    void DrawPrimitives() override;

private:
    std::array<PointAndAngle, 3> points_;
    std::optional<std::vector<tarvel2d::Vertex>> vertices_;
    std::vector<tarvel2d::Vector2> curve_;
    std::vector<tarvel2d::Vector2> controlPoints_;
    std::vector<tarvel2d::Vertex> borderVertices_;
};

} // namespace lumbrix
