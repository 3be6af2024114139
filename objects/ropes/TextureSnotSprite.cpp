/*
 * Makes the spring strip draw a white-tinted texture along the neck; SetTextureColor later retints
 * the neck vertices and skips a colour already applied.
 */
#include "objects/ropes/TextureSnotSprite.h"

#include "engine/scene/primitives/GraphUtil.h"

namespace lumbrix {

TextureSnotSprite::TextureSnotSprite(LevelScene& game, const std::shared_ptr<SnotBodyClipBase>& rope,
                                     float startWidth, float width, float endWidth,
                                     std::shared_ptr<tarvel2d::ITexture> texture)
    : SpringSnotSprite(game, rope, startWidth, width, endWidth) {
    SetNeckTexture(std::move(texture));
    SetNeckColor(tarvel2d::Color::White());
}

void TextureSnotSprite::CreateVectors(int outlineCount) {
    SpringSnotSprite::CreateVectors(outlineCount);
    // Lays texture coordinates over outlineCount / 2 − 1 steps of 0.1 each, after the base vectors
    // exist.
    tarvel2d::GraphUtil::CreateTextureCoordsVerticesStep(outlineCount / 2 - 1, Neck(), 0.1f);
}

void TextureSnotSprite::SetTextureColor(tarvel2d::Color color) {
    if (color == textureColor_)
        return;
    textureColor_ = color;
    tarvel2d::GraphUtil::SetColor(Neck(), color);
}

} // namespace lumbrix
