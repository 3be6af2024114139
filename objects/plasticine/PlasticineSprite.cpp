#include "objects/plasticine/PlasticineSprite.h"

#include "engine/scene/primitives/GraphUtil.h"
#include "objects/plasticine/PlasticineConstants.h"

namespace lumbrix {

void PlasticineSprite::SetColor(tarvel2d::Color color) {
    if (color == fillColor_)
        return;
    fillColor_ = color;
    RefreshColor();
}

void PlasticineSprite::InitVertices(int32_t count) {
    vertices_.assign(static_cast<std::size_t>(count), tarvel2d::Vertex(tarvel2d::Vector2(), fillColor_));
}

void PlasticineSprite::RefreshColor() {
    tarvel2d::GraphUtil::SetColor(vertices_, fillColor_);
}

void PlasticineSprite::SetVertexPosition(int32_t index, tarvel2d::Vector2 position) {
    if (index < 0 || static_cast<std::size_t>(index) >= vertices_.size())
        return;
    vertices_[static_cast<std::size_t>(index)].Position = {position.X, position.Y, 0.0f};
}

void PlasticineSprite::DrawPrimitives() {
    tarvel2d::GraphUtil::DrawTriangleStrip(vertices_);
}

WhitePlasticineSprite::WhitePlasticineSprite() {
    PlasticineSprite::SetColor(PlasticineConstants::WhiteGround);
}

tarvel2d::Color WhitePlasticineSprite::GetColor() const {
    return PlasticineConstants::WhiteGround;
}

void WhitePlasticineSprite::SetColor(tarvel2d::Color) {
    PlasticineSprite::SetColor(PlasticineConstants::WhiteGround);
}

} // namespace lumbrix
