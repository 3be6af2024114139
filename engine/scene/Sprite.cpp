/*
 * Draws a textured frame as one lazily created quad. Sprite data, or a bare texture, sets the
 * anchor, scale, texture rectangle and settings. Two stale flags defer the work: corner positions
 * are rebuilt in the transform pass, and texture coordinates on the next draw. A disposed texture
 * triggers a reload before drawing.
 */
#include "engine/scene/Sprite.h"

#include "engine/scene/IDrawer.h"
#include "engine/scene/ISceneServices.h"
#include "engine/scene/Quad.h"
#include "engine/scene/TextureExtensions.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"

namespace tarvel2d {

Sprite::Sprite() = default;

Sprite::Sprite(std::shared_ptr<const ISpriteData> data) {
    ResetData(std::move(data));
}

Sprite::Sprite(std::shared_ptr<ITexture> texture) {
    ResetTexture(std::move(texture));
}

// The quad is created on first use rather than in a constructor, so the virtual CreateQuad
// dispatches to a subclass override.
IQuad& Sprite::Quad() {
    if (!quad_) {
        quad_ = CreateQuad();
    }
    return *quad_;
}

std::unique_ptr<IQuad> Sprite::CreateQuad() {
    return std::make_unique<tarvel2d::Quad>();
}

void Sprite::ResetData(const std::string& name) {
    ISceneServices* game = ISceneServices::Current();
    if (game == nullptr) {
        throw InvalidOperationException("Sprite data is loaded through the game, which is not running.");
    }
    ResetData(game->LoadSpriteData(name));
}

void Sprite::ResetData(std::shared_ptr<const ISpriteData> data) {
    if (!data) {
        throw ArgumentNullException("data");
    }
    data_ = std::move(data);
    SetAnchor(data_->Anchor());
    SetTextureScale(data_->Scale());
    // ResetTexture sets textureRect_ to the whole texture; the next line narrows it to the frame
    // within the texture.
    ResetTexture(data_->Texture());
    textureRect_ = data_->Rect();
    InitializeConfig(*data_);
    quadTransformStale_ = true;
    textureRectStale_ = true;
    MarkBoundsStale();
}

void Sprite::ResetTexture(std::shared_ptr<ITexture> texture) {
    SetTexture(std::move(texture));
    RefreshTexture();
    quadTransformStale_ = true;
}

void Sprite::RefreshTexture() {
    const ITexture* texture = Texture().get();
    textureRect_ = texture != nullptr ? Rectangle{0, 0, texture->Width(), texture->Height()} : Rectangle{};
    textureRectStale_ = true;
    MarkBoundsStale();
}

void Sprite::InitializeConfig(const ISpriteData& data) {
    SetMainConfig(data.Config());
    const NodeConfig* config = Config();
    bool clickable = false;
    // Without a clickable setting the sprite becomes non-clickable; SetClickable runs only when
    // the value changes.
    if (config != nullptr && config->ContainsKey("clickable")) {
        clickable = Invariant::ParseBool((*config)["clickable"]);
    }
    if (clickable != Clickable()) {
        SetClickable(clickable);
    }
}

void Sprite::ReloadData() {
    // A sprite built from a bare texture reloads under ReloadName(); an empty name means there is
    // nothing to reload.
    std::string name = data_ ? data_->Name() : ReloadName();
    if (name.empty()) {
        return;
    }
    // Layout may have scaled the frame and moved its anchor: the fresh frame is drawn as the old one was.
    const float frameScale = FrameScale();
    // The layout's share of the scale: TextureScale 1.5 over FrameScale 0.5 gives 3. If the
    // reloaded FrameScale is still 0.5, the scale is restored to 1.5. A zero frame scale counts as
    // no layout scaling.
    const float layoutScale = frameScale != 0.0f ? TextureScale() / frameScale : 1.0f;
    const Vector2 anchor = Anchor();
    // ResetData puts back the data's own anchor and scale, which is why both are set again after
    // it.
    ResetData(name);
    SetTextureScale(FrameScale() * layoutScale);
    SetAnchor(anchor);
    MarkBoundsStale();
}

Vector2 Sprite::TextureSize() const {
    return {static_cast<float>(textureRect_.Width), static_cast<float>(textureRect_.Height)};
}

void Sprite::SetAnchor(Vector2 anchor) {
    AnchorNode::SetAnchor(anchor);
    quadTransformStale_ = true;
}

void Sprite::Draw(VisualState& state) {
    if (Texture() && Texture()->IsDisposed()) {
        ReloadData();
    }
    AnchorNode::Draw(state);
}

void Sprite::RefreshTransformations(const VisualState& parentState) {
    AnchorNode::RefreshTransformations(parentState);
    const VisualState* state = GetVisualState();
    if (state != nullptr && (state->Changed || quadTransformStale_)) {
        RefreshQuad(*state);
        quadTransformStale_ = false;
    }
}

void Sprite::RefreshQuad(const VisualState& state) {
    const Vector2 frameSize =
        Vector2(static_cast<float>(textureRect_.Width), static_cast<float>(textureRect_.Height)) *
        TextureScale();
    // Anchor and size are multiplied by the state's axis, so with an axis of (1, -1) their y
    // components are negated before the corners are computed.
    Quad().RefreshTransformation(state.GlobalMatrix, GetCurrentAnchor() * state.Axis, frameSize * state.Axis);
}

void Sprite::DrawSprite(VisualState& state, Color color) {
    ITexture* texture = Texture().get();
    IDrawer* drawer = Drawer();
    // Without a texture or a drawer nothing is drawn, and textureRectStale_ stays set for a later
    // draw.
    if (texture == nullptr || drawer == nullptr) {
        return;
    }
    IQuad& quad = Quad();
    quad.RefreshColor(color);
    if (textureRectStale_) {
        quad.RefreshTextureRect(GetTileRectangle(), TextureExtensions::Size(*texture));
        textureRectStale_ = false;
    }
    quad.Draw(*drawer);
}

} // namespace tarvel2d
