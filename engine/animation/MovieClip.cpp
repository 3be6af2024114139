/*
 * Runs an atlas clip: MultiframeSprite holds the frames and texture, an AnimationPlayer advances a
 * fractional frame, and the integer part picks which frame's rectangle and offset the sprite
 * draws. Update marks the frame stale only when that integer changes.
 */
#include "engine/animation/MovieClip.h"

#include <algorithm>

#include "engine/animation/AnimationUtil.h"
#include "engine/animation/IAnimationServices.h"
#include "engine/util/Exceptions.h"

namespace tarvel2d {

MovieClip::MovieClip(std::shared_ptr<const IMovieClipData> data)
    : MultiframeSprite(data ? data->Texture() : throw ArgumentNullException("data")) {
    SetAnchor({0.0f, 0.0f});
    MultiframeSprite::ResetData(data);
    InitializeConfig(*data);
    SetTextureSize(data->Size());
    // Created after InitializeConfig so that "syncToParent" comes from the clip's settings.
    player_ = std::make_unique<AnimationPlayer>(
        *this, AnimationUtil::GetBool(Config(), "syncToParent", false), AnimationUtil::GameFrameRate());
    player_->SetParentLookup([this]() { return dynamic_cast<IAnimatedNode*>(Parent()); });
    player_->EndEvent().AddListener([this] { OnEnd(); });
}

void MovieClip::ResetData(const std::string& name) {
    IAnimationServices* game = IAnimationServices::Current();
    if (game == nullptr)
        throw InvalidOperationException("Movie clip data is loaded through the game, which is not running.");
    std::shared_ptr<IMovieClipData> data = game->LoadMovieClipData(name);
    MultiframeSprite::ResetData(data);
    InitializeConfig(*data);
    MarkFrameStale();
}

void MovieClip::Update(float seconds) {
    MultiframeSprite::Update(seconds);
    player_->Update(seconds);
    int k = CurrentIndex();
    // frameShown_ starts at -1, so the first update always marks the frame stale.
    if (k != frameShown_) {
        frameShown_ = k;
        MarkFrameStale();
    }
}

void MovieClip::SetInstanceConfig(std::shared_ptr<const NodeSettings> settings) {
    MultiframeSprite::SetInstanceConfig(std::move(settings));
    AnimationUtil::ApplyAnimationConfig(*this, Config());
}

int MovieClip::CurrentIndex() const {
    // Truncates, so frame 2.7 shows index 2; before the player exists it reports 0.
    return static_cast<int>(player_ ? player_->CurrentFrame() : 0.0f);
}

Rectangle MovieClip::GetTileRectangle() const {
    int k = CurrentIndex();
    if (k < 0 || k >= TotalFrames())
        throw IndexOutOfRangeException();
    return Frames()[static_cast<std::size_t>(k)].Rect;
}

Vector2 MovieClip::GetCurrentAnchor() const {
    int k = CurrentIndex();
    if (k < 0 || k >= TotalFrames())
        throw IndexOutOfRangeException();
    // Anchor plus the frame's offset, multiplied by texture size and texture scale.
    return (Anchor() + Frames()[static_cast<std::size_t>(k)].Offset) * TextureSize() * TextureScale();
}

void MovieClip::GotoAndPlay(float frame) {
    // Cleared first, since SetCurrentFrame stops the clock itself for an out-of-range frame when
    // Repeat is off.
    player_->SetStoped(false);
    player_->SetCurrentFrame(frame);
}

void MovieClip::GotoAndStop(float frame) {
    player_->SetStoped(true);
    player_->SetCurrentFrame(frame);
}

} // namespace tarvel2d
