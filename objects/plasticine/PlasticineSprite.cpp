/*
 * Draws a ground fill from one outline of vertices. SetVertexPosition marks the outline moved, and
 * the next DrawPrimitives re-triangulates it, copying the picked vertices into drawn_. Colour
 * changes rewrite both lists in place without re-cutting. The white variant keeps the white ground
 * colour whatever is passed.
 */
#include "objects/plasticine/PlasticineSprite.h"

#include "engine/scene/primitives/GraphUtil.h"
#include "objects/plasticine/OutlineTriangles.h"
#include "objects/plasticine/PlasticineConstants.h"

namespace lumbrix {

void PlasticineSprite::SetColor(tarvel2d::Color color) {
    // An unchanged colour returns early, so no vertex is rewritten.
    if (color == fillColor_)
        return;
    fillColor_ = color;
    RefreshColor();
}

void PlasticineSprite::InitVertices(int32_t count) {
    vertices_.assign(static_cast<std::size_t>(count), tarvel2d::Vertex(tarvel2d::Vector2(), fillColor_));
    moved_ = true;
}

void PlasticineSprite::RefreshColor() {
    tarvel2d::GraphUtil::SetColor(vertices_, fillColor_);
    tarvel2d::GraphUtil::SetColor(drawn_, fillColor_);
}

void PlasticineSprite::SetVertexPosition(int32_t index, tarvel2d::Vector2 position) {
    // Out-of-range indices, including -1 for an unassigned fill vertex, are ignored. An unchanged
    // position does not trigger a new cut.
    if (index < 0 || static_cast<std::size_t>(index) >= vertices_.size())
        return;
    tarvel2d::Vector3& at = vertices_[static_cast<std::size_t>(index)].Position;
    if (at.X == position.X && at.Y == position.Y)
        return;
    at = {position.X, position.Y, 0.0f};
    moved_ = true;
}

void PlasticineSprite::DrawPrimitives() {
    if (moved_) {
        outline_.clear();
        for (const tarvel2d::Vertex& vertex : vertices_)
            outline_.push_back({vertex.Position.X, vertex.Position.Y});
        // Triangulate returns indices into the outline. The vertices they pick, colours included,
        // become the triangle list that is drawn.
        const std::vector<int32_t> triangles = OutlineTriangles::Triangulate(outline_);
        drawn_.clear();
        for (const int32_t index : triangles)
            drawn_.push_back(vertices_[static_cast<std::size_t>(index)]);
        moved_ = false;
    }
    if (!drawn_.empty())
        tarvel2d::GraphUtil::DrawTriangleList(drawn_);
}

WhitePlasticineSprite::WhitePlasticineSprite() {
    PlasticineSprite::SetColor(PlasticineConstants::WhiteGround);
}

tarvel2d::Color WhitePlasticineSprite::GetColor() const {
    return PlasticineConstants::WhiteGround;
}

// The argument is ignored.
void WhitePlasticineSprite::SetColor(tarvel2d::Color) {
    PlasticineSprite::SetColor(PlasticineConstants::WhiteGround);
}

} // namespace lumbrix
