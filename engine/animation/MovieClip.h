#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationEndListeners.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/IAnimatedNode.h"
#include "engine/animation/MultiframeSprite.h"

namespace tarvel2d {

// Shows the numbered frames of an atlas clip one after another. The clip's pivot stays still
// while trimmed frames change size.
class MovieClip : public MultiframeSprite, public IAnimatedNode {
public:
    explicit MovieClip(std::shared_ptr<const IMovieClipData> data);

    void Update(float seconds) override;
    void SetInstanceConfig(std::shared_ptr<const NodeSettings> settings) override;
    // Loads the clip's data by resource name through the game's graphics loader.
    void ResetData(const std::string& name) override;
    using MultiframeSprite::ResetData;
    Rectangle GetTileRectangle() const override;
    Vector2 GetCurrentAnchor() const override;

    bool Rewind() const override { return player_->Rewind(); }
    void SetRewind(bool value) override { player_->SetRewind(value); }
    bool Repeat() const override { return player_->Repeat(); }
    void SetRepeat(bool value) override { player_->SetRepeat(value); }
    float Speed() const override { return player_->Speed(); }
    void SetSpeed(float value) override { player_->SetSpeed(value); }
    bool Stoped() const override { return player_->Stoped(); }
    void SetStoped(bool value) override { player_->SetStoped(value); }
    float MaxFrame() const override { return player_->MaxFrame(); }
    int TotalFrames() const override { return MultiframeSprite::TotalFrames(); }
    float CurrentFrame() const override { return player_->CurrentFrame(); }
    void AddEndListener(AnimationEndListener listener) override { endListeners_.Add(std::move(listener)); }
    void RemoveEndListener(const AnimationEndListener& listener) override { endListeners_.Remove(listener); }
    void GotoAndPlay(float frame) override;
    void GotoAndStop(float frame) override;
    void OnEnd() { endListeners_.Raise(*this); }

    AnimationPlayer& Player() const { return *player_; }
    // The frame whose quad was last set up; -1 before the first update.
    int FrameShown() const { return frameShown_; }

private:
    int CurrentIndex() const;

    std::unique_ptr<AnimationPlayer> player_;
    AnimationEndListeners endListeners_;
    int frameShown_ = -1;
};

} // namespace tarvel2d
