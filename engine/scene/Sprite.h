#pragma once

#include "engine/content/ISpriteData.h"
#include "engine/scene/AnchorNode.h"
#include "engine/scene/IId.h"
#include "engine/scene/IQuad.h"

#include <memory>
#include <string>

namespace tarvel2d {

// One texture-atlas frame drawn as a quad.
class Sprite : public AnchorNode {
public:
    Sprite();
    explicit Sprite(std::shared_ptr<const ISpriteData> data);
    explicit Sprite(std::shared_ptr<ITexture> texture);

    // The quad, made by CreateQuad on first use.
    IQuad& Quad();
    const std::shared_ptr<const ISpriteData>& SpriteData() const { return data_; }

    // Loads the data by resource name through the game's graphics loader.
    virtual void ResetData(const std::string& name);
    void ResetData(std::shared_ptr<const ISpriteData> data);
    void ResetTexture(std::shared_ptr<ITexture> texture);
    // Reloads by the data's name (or the node's own when it has none); used after the texture was
    // disposed. The frame keeps the scale and anchor layout gave it.
    void ReloadData();
    // The whole texture becomes the frame.
    void RefreshTexture();
    void InitializeConfig(const ISpriteData& data);

    // The frame's rectangle in texture pixels.
    virtual Rectangle GetTileRectangle() const { return textureRect_; }
    // Anchor x Size, in pixels.
    virtual Vector2 GetCurrentAnchor() const { return Anchor() * Size(); }
    Vector2 TextureSize() const override;
    // The quad follows the anchor in the next transform pass.
    void SetAnchor(Vector2 anchor) override;

    void Draw(VisualState& state) override;
    void RefreshTransformations(const VisualState& parentState) override;
    void DrawSprite(VisualState& state, Color color) override;

protected:
    virtual std::unique_ptr<IQuad> CreateQuad();
    void RefreshQuad(const VisualState& state);
    // The quad's texture corners are redone at the next draw (GetTileRectangle may have changed).
    void MarkTextureRectStale() { textureRectStale_ = true; }
    // The scale its data gives the frame (1 without data); layout's own scale is TextureScale over it.
    virtual float FrameScale() const { return data_ ? data_->Scale() : 1.0f; }
    // The name ReloadData uses when the sprite has no data: its Id when it has one, else none.
    virtual std::string ReloadName() const {
        const auto* id = dynamic_cast<const IId*>(this);
        return id != nullptr ? id->Id() : std::string();
    }

private:
    std::unique_ptr<IQuad> quad_;
    std::shared_ptr<const ISpriteData> data_;
    bool quadTransformStale_ = true;
    bool textureRectStale_ = true;
    Rectangle textureRect_;
};

} // namespace tarvel2d
