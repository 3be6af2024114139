#pragma once

#include "engine/animation/AnimationEndListeners.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/IAnimatedNode.h"
#include "engine/scene/Node.h"

#include <memory>
#include <vector>

namespace tarvel2d {
class AnimationNode;
} // namespace tarvel2d

namespace lumbrix {

// The first level's rose as one animated node: the drooped stem, leaf, head and main leaf, each
// held at its last frame minus this node's frame, so the rose rises and opens as the frame grows.
// Its light shows from frame 0 to full at frame 30.
class FinalRose : public tarvel2d::Node, public tarvel2d::IAnimatedNode {
public:
    static constexpr int Frames = 79;

    FinalRose();

    void Update(float dt) override;

    bool Rewind() const override { return player_->Rewind(); }
    void SetRewind(bool value) override { player_->SetRewind(value); }
    bool Repeat() const override { return player_->Repeat(); }
    void SetRepeat(bool value) override { player_->SetRepeat(value); }
    float Speed() const override { return player_->Speed(); }
    void SetSpeed(float value) override { player_->SetSpeed(value); }
    bool Stoped() const override { return player_->Stoped(); }
    void SetStoped(bool value) override { player_->SetStoped(value); }
    float MaxFrame() const override { return player_->MaxFrame(); }
    int TotalFrames() const override { return Frames; }
    float CurrentFrame() const override { return player_->CurrentFrame(); }
    void AddEndListener(tarvel2d::AnimationEndListener listener) override {
        endListeners_.Add(std::move(listener));
    }
    void RemoveEndListener(const tarvel2d::AnimationEndListener& listener) override {
        endListeners_.Remove(listener);
    }
    void GotoAndPlay(float frame) override;
    void GotoAndStop(float frame) override;

    tarvel2d::AnimationPlayer& Player() const { return *player_; }
    const std::vector<tarvel2d::IAnimatedNode*>& Parts() const { return parts_; }
    const std::shared_ptr<tarvel2d::AnimationNode>& HeadDown() const { return headDown_; }
    // The head's light, whose opacity follows the frame.
    const std::shared_ptr<tarvel2d::Node>& Light() const { return light_; }
    bool LightIgnored() const { return lightIgnored_; }

private:
    void AddChildPart(const std::shared_ptr<tarvel2d::Node>& part);
    void AddPart(tarvel2d::IAnimatedNode& part);

    std::unique_ptr<tarvel2d::AnimationPlayer> player_;
    tarvel2d::AnimationEndListeners endListeners_;
    std::vector<tarvel2d::IAnimatedNode*> parts_;
    // Keeps the parts that are not children (the main leaf's movie taken out of it).
    std::vector<std::shared_ptr<tarvel2d::Node>> held_;
    std::shared_ptr<tarvel2d::AnimationNode> headDown_;
    std::shared_ptr<tarvel2d::AnimationNode> innerHead_;
    std::shared_ptr<tarvel2d::Node> light_;
    bool lightIgnored_ = false;
};

} // namespace lumbrix
