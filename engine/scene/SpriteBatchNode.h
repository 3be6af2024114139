#pragma once

#include "engine/graphics/ITexture.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteBatchProperties.h"

#include <memory>

namespace tarvel2d {

// The base of every node drawn through the sprite batcher.
class SpriteBatchNode : public Node {
public:
    SpriteBatchNode();
    explicit SpriteBatchNode(std::shared_ptr<ITexture> texture);

    const std::shared_ptr<ITexture>& Texture() const { return texture_; }
    void SetTexture(std::shared_ptr<ITexture> texture) { texture_ = std::move(texture); }
    // The drawing scale of the texture data (a scaled atlas draws its frames larger).
    float TextureScale() const { return textureScale_; }
    void SetTextureScale(float scale) { textureScale_ = scale; }
    tarvel2d::SpriteBatchProperties SpriteBatchProperties() const { return properties_; }
    void SetSpriteBatchProperties(tarvel2d::SpriteBatchProperties properties) { properties_ = properties; }

    // The draw colour is the state's colour with the state's alpha as its alpha byte.
    void Draw(VisualState& state) override;
    virtual void DrawSprite(VisualState& state, Color color) {}
    // Announces this node's texture and key to the batcher.
    virtual void BeginDraw(VisualState& state);

private:
    std::shared_ptr<ITexture> texture_;
    float textureScale_ = 1.0f;
    tarvel2d::SpriteBatchProperties properties_;
};

} // namespace tarvel2d
