/*
 * Draws a full-screen colour by stretching one sprite texel over a quad the size of the screen
 * plus a 10-pixel margin. The quad's colour, texture rect and corners are rebuilt when the layer
 * joins the stage. Its corners are rebuilt again whenever its global transform changes. A disposed
 * texture is reloaded by the data's name before drawing, and DrawSprite recolours the quad and
 * appends it to the drawer.
 */
#include "engine/scene/LayerColor.h"

#include "engine/scene/IDrawer.h"
#include "engine/scene/ISceneServices.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/TextureExtensions.h"
#include "engine/util/Exceptions.h"

namespace tarvel2d {

LayerColor::LayerColor(Color color, std::shared_ptr<const ISpriteData> data) : data_(std::move(data)) {
    // Data is required, because its texture and rect are read here and on every refresh.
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
    // Without a texture the quad keeps its previous texture rect; its colour and corners are still
    // refreshed.
    if (const ITexture* texture = Texture().get()) {
        quad_.RefreshTextureCentre(data_->Rect(), TextureExtensions::Size(*texture));
    }
    RefreshCorners();
}

void LayerColor::RefreshCorners() {
    // The screen with 10 pixels to spare, in the layer's own coordinates: its transform applies.
    const Vector2 screen = Root() != nullptr ? Root()->ScreenSize() : Vector2();
    const VisualState* state = GetVisualState();
    const Vector2 spare(10.0f, 10.0f);
    // An anchor of (10,10) puts the quad's top-left 10 pixels above and to the left of the origin.
    // For an 800x600 screen the quad is 820x620 and runs from (-10,-10) to (810,610). Off stage
    // the screen size is zero, giving a 20x20 quad.
    quad_.RefreshTransformation(state != nullptr ? state->GlobalMatrix : Matrix4x4::Identity(), spare,
                                screen + spare * 2.0f);
    quad_.RefreshBounds();
}

void LayerColor::RefreshTransformations(const VisualState& parentState) {
    SpriteBatchNode::RefreshTransformations(parentState);
    const VisualState* state = GetVisualState();
    // Corners are only rebuilt when this pass changed the global state; otherwise the ones from
    // before still hold.
    if (state != nullptr && state->Changed) {
        RefreshCorners();
    }
}

void LayerColor::ReloadData() {
    ISceneServices* game = ISceneServices::Current();
    if (data_->Name().empty() || game == nullptr) {
        return; // nothing to reload by: the disposed texture stays
    }
    data_ = game->LoadSpriteData(data_->Name());
    SetTexture(data_->Texture());
    if (Root() != nullptr) {
        // Off stage the quad is left as it is, because OnAddedToStage refreshes it on arrival.
        RefreshQuad();
    }
}

void LayerColor::Draw(VisualState& state) {
    // Checked before each draw, so a texture disposed since the last frame is reloaded before the
    // quad uses it.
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
    // The colour passed in is what gets drawn; it overwrites the colour RefreshQuad set from
    // GetColor.
    quad_.RefreshColor(color);
    quad_.Draw(*drawer);
}

} // namespace tarvel2d
