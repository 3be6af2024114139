#pragma once

#include "objects/ropes/SpringSnotSprite.h"

#include <string>

namespace lumbrix {

// The strong rope's strip: a texture repeating along it, tinted by the rope's strain; no caps and no
// soft edge.
class TextureSnotSprite : public SpringSnotSprite {
public:
    TextureSnotSprite(LevelScene& game, const std::shared_ptr<SnotBodyClipBase>& rope, float startWidth,
                      float width, float endWidth, std::shared_ptr<tarvel2d::ITexture> texture);

    tarvel2d::Color TextureColor() const { return textureColor_; }
    // A changed colour is written into every neck vertex.
    void SetTextureColor(tarvel2d::Color color);

protected:
    void CreateVectors(int outlineCount) override;
    void RefreshTextureCoords(int quad, int vertex) override {}
    void DrawCircles() override {}
    void DrawBorder() override {}

private:
    tarvel2d::Color textureColor_ = tarvel2d::Color::White();
};

} // namespace lumbrix
