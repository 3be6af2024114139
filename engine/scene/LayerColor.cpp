#include "engine/scene/LayerColor.h"

#include "engine/scene/IDrawer.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/TextureExtensions.h"
#include "engine/util/Exceptions.h"

namespace tarvel2d {

LayerColor::LayerColor(Color color, std::shared_ptr<const ISpriteData> data) : data_(std::move(data)) {
    if (!data_) {
        throw ArgumentNullException("data");
    }
    SetTexture(data_->Texture());
    SetColor(color);
    SetColorRatio(1.0f);
}

void LayerColor::OnAddedToStage() {
    RefreshQuad();
}

void LayerColor::RefreshQuad() {
    quad_.RefreshColor(GetColor());
    if (const ITexture* texture = Texture().get()) {
        quad_.RefreshTextureRect(data_->Rect(), TextureExtensions::Size(*texture));
    }
    const Vector2 screen = Root() != nullptr ? Root()->ScreenSize() : Vector2();
    quad_.SetPositions({-10.0f, -10.0f}, screen + Vector2(10.0f, 10.0f));
}

void LayerColor::ReloadData() {
    // Sprite data is reloaded by name through the game's loader, which the data itself cannot reach;
    // without a fresh texture the layer keeps the disposed one.
}

void LayerColor::Draw(VisualState& state) {
    if (Texture() && Texture()->IsDisposed()) {
        ReloadData();
    }
    SpriteBatchNode::Draw(state);
}

void LayerColor::DrawSprite(VisualState& state, Color color) {
    IDrawer* drawer = Drawer();
    if (drawer == nullptr) {
        return;
    }
    quad_.RefreshColor(color);
    quad_.Draw(*drawer);
}

} // namespace tarvel2d
