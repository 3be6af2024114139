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
    drawn_.clear();
    const std::size_t n = vertices_.size();
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const auto a = static_cast<std::size_t>(triangles_[t]);
        const auto b = static_cast<std::size_t>(triangles_[t + 1]);
        const auto c = static_cast<std::size_t>(triangles_[t + 2]);
        if (a >= n || b >= n || c >= n)
            continue;
        drawn_.push_back(vertices_[a]);
        drawn_.push_back(vertices_[b]);
        drawn_.push_back(vertices_[c]);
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

void WhitePlasticineSprite::SetColor(tarvel2d::Color) {
    PlasticineSprite::SetColor(PlasticineConstants::WhiteGround);
}

} // namespace lumbrix
