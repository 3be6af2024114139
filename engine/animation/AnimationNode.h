#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationEndListeners.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/IAnimatedNode.h"
#include "engine/animation/IAnimationNodePlayer.h"
#include "engine/content/AnimationData.h"
#include "engine/scene/Node.h"
#include "engine/util/BiDictionary.h"
#include "engine/util/RectangleFloat.h"

namespace tarvel2d {

// Plays a keyframe animation over a fixed set of named children.
class AnimationNode : public Node, public IAnimatedNode {
public:
    explicit AnimationNode(std::shared_ptr<const AnimationData> data);

    // Names the child, gives it its first-keyframe state and settings, and adds it on layer 0.
    // The first keyframe's entries are matched to children by order.
    void AddChild(const std::string& name, const std::shared_ptr<Node>& child);
    using Node::AddChild;
    void Initialize();
    // The named child keeps whatever the game sets; unknown names are ignored.
    void IgnoreAnimations(const std::string& name);

    void Update(float seconds) override;
    void SetInstanceConfig(std::shared_ptr<const NodeSettings> settings) override;
    void RemoveChild(const std::shared_ptr<Node>& child) override;

    bool Rewind() const override { return player_->Rewind(); }
    void SetRewind(bool value) override { player_->SetRewind(value); }
    bool Repeat() const override { return player_->Repeat(); }
    void SetRepeat(bool value) override { player_->SetRepeat(value); }
    float Speed() const override { return player_->Speed(); }
    // A speed other than 1 switches to the smooth player for good.
    void SetSpeed(float value) override;
    bool Stoped() const override { return player_->Stoped(); }
    void SetStoped(bool value) override { player_->SetStoped(value); }
    float MaxFrame() const override { return player_->MaxFrame(); }
    int TotalFrames() const override { return static_cast<int>(data_->Frames().size()); }
    float CurrentFrame() const override { return player_->CurrentFrame(); }
    void AddEndListener(AnimationEndListener listener) override { endListeners_.Add(std::move(listener)); }
    void RemoveEndListener(const AnimationEndListener& listener) override { endListeners_.Remove(listener); }
    void GotoAndPlay(float frame) override;
    void GotoAndStop(float frame) override;
    void OnEnd() { endListeners_.Raise(*this); }

    const std::shared_ptr<const AnimationData>& Data() const { return data_; }
    const BiDictionary<std::string, std::shared_ptr<Node>>& NamedChildren() const { return namedChildren_; }
    IAnimationNodePlayer& FramePlayer() const { return *framePlayer_; }
    void SetFramePlayer(IAnimationNodePlayer& player) { framePlayer_ = &player; }
    AnimationPlayer& Player() const { return *player_; }
    float LastAppliedFrame() const { return lastAppliedFrame_; }
    bool Animated() const { return animated_; }
    bool TweenEdgeFrames() const { return tweenEdgeFrames_; }
    void SetTweenEdgeFrames(bool value) { tweenEdgeFrames_ = value; }

    // The precalculated bounds' size, and the bounds themselves.
    Vector2 Size() const;
    RectangleFloat Bounds() const { return RectangleFloat(data_->PrecalculatedBounds()); }

protected:
    void OnAddedToStage() override;

private:
    std::shared_ptr<const AnimationData> data_;
    BiDictionary<std::string, std::shared_ptr<Node>> namedChildren_;
    IAnimationNodePlayer* framePlayer_;
    std::unique_ptr<AnimationPlayer> player_;
    AnimationEndListeners endListeners_;
    float lastAppliedFrame_ = -1.0f;
    bool animated_ = false;
    bool tweenEdgeFrames_ = true;
};

} // namespace tarvel2d
