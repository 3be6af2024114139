#pragma once

#include "engine/graphics/Vertex.h"
#include "engine/scene/primitives/PrimitivesNode.h"
#include "engine/util/Color.h"
#include "engine/util/Vector2.h"

#include <cstdint>
#include <vector>

namespace lumbrix {

// A ground's fill in one colour: a vertex a segment, around the outline, cut into triangles along
// it so the fill keeps every notch; cut again whenever a vertex has moved, as a pulled or pressed
// ground changes which cuts fit.
class PlasticineSprite : public tarvel2d::PrimitivesNode {
public:
    tarvel2d::Color GetColor() const override { return fillColor_; }
    // Recolours the vertices when the colour changes.
    void SetColor(tarvel2d::Color color) override;
    // count vertices in the colour.
    void InitVertices(int32_t count);
    void RefreshColor();
    void SetVertexPosition(int32_t index, tarvel2d::Vector2 position);
    const std::vector<tarvel2d::Vertex>& Vertices() const { return vertices_; }

protected:
    void DrawPrimitives() override;

private:
    tarvel2d::Color fillColor_{0, 0, 0, 255};
    std::vector<tarvel2d::Vertex> vertices_;
    std::vector<tarvel2d::Vertex> drawn_;
    std::vector<tarvel2d::Vector2> outline_;
    bool moved_ = true;
};

// The fill of the black style.
class BlackPlasticineSprite : public PlasticineSprite {};

// The fill of the white style: always the white ground colour.
class WhitePlasticineSprite : public PlasticineSprite {
public:
    WhitePlasticineSprite();
    tarvel2d::Color GetColor() const override;
    void SetColor(tarvel2d::Color color) override;
};

} // namespace lumbrix
