/*
 * Keeps a sprite's list of atlas frames and the data they came from, and rebuilds its quad only
 * when the frames or the visual state change. Both constructors that take data, and ResetData,
 * load the frames, texture size, anchor and scale. They then call MarkFrameStale, which sets
 * quadStale_ and marks the texture rectangle and bounds stale. RefreshTransformations rebuilds the
 * quad from the current tile and clears the flag.
 */
#include "engine/animation/MultiframeSprite.h"

#include "engine/util/Invariant.h"

namespace tarvel2d {

MultiframeSprite::MultiframeSprite(std::shared_ptr<const ISpriteData> data) : Sprite(data) {
    // A single sprite becomes one FrameData made from its anchor and rect, so TotalFrames is 1.
    frames_ = {FrameData{data->Anchor(), data->Rect()}};
    SetTextureSize({static_cast<float>(data->Rect().Width), static_cast<float>(data->Rect().Height)});
    SetAnchor(data->Anchor());
    SetTextureScale(data->Scale());
    sourceData_ = data;
    MarkFrameStale();
}

MultiframeSprite::MultiframeSprite(std::shared_ptr<ITexture> texture) : Sprite(std::move(texture)) {}

void MultiframeSprite::ResetData(std::shared_ptr<const IMovieClipData> data) {
    ResetTexture(data->Texture());
    frames_ = data->Frames();
    SetTextureSize(data->Size());
    SetAnchor(data->Anchor());
    SetTextureScale(data->Scale());
    // Kept so ReloadName and FrameScale follow the latest data.
    sourceData_ = data;
    MarkFrameStale();
}

void MultiframeSprite::InitializeConfig(const ITextureNodeData& data) {
    SetMainConfig(data.Config());
    const NodeConfig* config = Config();
    std::string clickable;
    // Clickable only when a config exists, holds a "clickable" value, and that value parses as
    // true; SetClickable runs only when the result differs from the current setting.
    bool value =
        config != nullptr && config->TryGetValue("clickable", clickable) && Invariant::ParseBool(clickable);
    if (value != Clickable())
        SetClickable(value);
}

void MultiframeSprite::MarkFrameStale() {
    quadStale_ = true;
    MarkTextureRectStale();
    MarkBoundsStale();
}

void MultiframeSprite::RefreshTransformations(const VisualState& parentState) {
    AnchorNode::RefreshTransformations(parentState);
    const VisualState* state = GetVisualState();
    // Skips the rebuild when there is no visual state, or when the state has not changed and no
    // frame was marked stale.
    if (state == nullptr || !(state->Changed || quadStale_))
        return;
    Rectangle tile = GetTileRectangle();
    // The quad takes the current tile's pixel size times TextureScale, so a 32x16 tile at scale 2
    // gives 64x32; both this size and the anchor are multiplied by the state's Axis.
    Vector2 frameSize =
        Vector2(static_cast<float>(tile.Width), static_cast<float>(tile.Height)) * TextureScale();
    Quad().RefreshTransformation(state->GlobalMatrix, GetCurrentAnchor() * state->Axis,
                                 frameSize * state->Axis);
    quadStale_ = false;
}

} // namespace tarvel2d
