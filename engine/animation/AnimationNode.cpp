/*
 * Plays keyframe data over named children: the constructor sets up an AnimationPlayer frame clock
 * whose end event raises the node's end listeners, AddChild matches each child to the first
 * keyframe by insertion order, and Update advances the clock and asks the current frame player to
 * pose the children. The frame player is a shared stateless object picked by settings or speed,
 * and is run again on stage entry when the root's axis mirrors the scene.
 */
#include "engine/animation/AnimationNode.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationUtil.h"
#include "engine/animation/SafeDiscreteNodePlayer.h"
#include "engine/animation/SmoothAnimationPlayer.h"
#include "engine/scene/RootNode.h"
#include "engine/util/Exceptions.h"

namespace tarvel2d {

AnimationNode::AnimationNode(std::shared_ptr<const AnimationData> data)
    : data_(std::move(data)), framePlayer_(&SafeDiscreteNodePlayer::Instance()) {
    if (!data_)
        throw ArgumentNullException("data");
    // Before the player exists, so its "syncToParent" comes from these settings.
    if (data_->Config())
        SetMainConfig(data_->Config());
    player_ = std::make_unique<AnimationPlayer>(
        *this, AnimationUtil::GetBool(Config(), "syncToParent", false), AnimationUtil::GameFrameRate());
    // The clock follows a parent only if that parent is animated; otherwise the cast yields null
    // and the clock runs on its own.
    player_->SetParentLookup([this]() { return dynamic_cast<IAnimatedNode*>(Parent()); });
    player_->EndEvent().AddListener([this] { OnEnd(); });
    // A single frame never changes, so such nodes skip clock updates entirely.
    animated_ = data_->Frames().size() > 1;
}

void AnimationNode::AddChild(const std::string& name, const std::shared_ptr<Node>& child) {
    if (!child)
        throw ArgumentNullException("child");
    namedChildren_.Set(name, child);
    child->SetName(name);

    // The index counts every child already present, so the third child added, with two before it,
    // takes entry [2] of the first keyframe.
    std::size_t index = static_cast<std::size_t>(Children().Count());
    if (data_->Frames().empty() || index >= data_->Frames().front().size())
        throw IndexOutOfRangeException();
    AnimationUtil::ApplyChildFrameData(*this, *child, data_->Frames().front()[index]);

    std::shared_ptr<const NodeSettings> settings;
    if (const auto& configs = data_->ChildrenConfigs()) {
        if (auto found = configs->find(name); found != configs->end())
            settings = found->second;
    }
    // A name missing from the children settings gives the child null settings.
    child->SetInstanceConfig(settings);
    Node::AddChild(child, 0);
}

// The generated clip classes call this once their children are added; there is nothing left to do.
void AnimationNode::Initialize() {}

void AnimationNode::IgnoreAnimations(const std::string& name) {
    std::shared_ptr<Node> child;
    if (!namedChildren_.TryGetValue(name, child))
        return;
    child->IgnoreAnimationVisible = true;
    child->IgnoreAnimationOpacity = true;
    child->IgnoreAnimationColor = true;
    child->IgnoreAnimationPosition = true;
    child->IgnoreAnimationRotation = true;
    child->IgnoreAnimationScale = true;
}

void AnimationNode::RemoveChild(const std::shared_ptr<Node>& child) {
    if (child && namedChildren_.ContainsValue(child))
        namedChildren_.Remove(child);
    Node::RemoveChild(child);
}

void AnimationNode::Update(float seconds) {
    Node::Update(seconds);
    if (!animated_)
        return;
    player_->Update(seconds);
    float current = player_->CurrentFrame();
    // lastAppliedFrame_ starts at -1, so the first update applies frame 0; after that only moves
    // of at least 0.0001 frame pose the children again.
    if (std::fabs(lastAppliedFrame_ - current) >= 0.0001f) {
        framePlayer_->ApplyFrameData(*this, current);
        lastAppliedFrame_ = current;
    }
}

void AnimationNode::SetInstanceConfig(std::shared_ptr<const NodeSettings> settings) {
    Node::SetInstanceConfig(std::move(settings));
    AnimationUtil::ApplyAnimationConfig(*this, Config());
    // With settings, the "smooth" setting picks the frame player here, after ApplyAnimationConfig
    // has already set the speed.
    if (const NodeConfig* config = Config()) {
        tweenEdgeFrames_ = AnimationUtil::GetBool(config, "tweenEdgeFrames", true);
        if (AnimationUtil::GetBool(config, "smooth", false))
            framePlayer_ = &SmoothAnimationPlayer::Instance();
        else
            framePlayer_ = &SafeDiscreteNodePlayer::Instance();
    }
}

void AnimationNode::OnAddedToStage() {
    Node::OnAddedToStage();
    // Positions and rotations are mirrored by the root's axis, known only now.
    const RootNode* root = Root();
    // Children posed off stage used signs (1, 1), so a negative axis needs the current frame
    // applied again.
    if (root != nullptr && (root->BaseState().Axis.X < 0.0f || root->BaseState().Axis.Y < 0.0f))
        framePlayer_->ApplyFrameData(*this, player_->CurrentFrame());
}

void AnimationNode::SetSpeed(float value) {
    player_->SetSpeed(value);
    if (value != 1.0f)
        framePlayer_ = &SmoothAnimationPlayer::Instance();
}

void AnimationNode::GotoAndPlay(float frame) {
    // Cleared before the frame is set, because SetCurrentFrame stops the clock itself when the
    // frame is out of range and Repeat is off.
    player_->SetStoped(false);
    player_->SetCurrentFrame(frame);
}

void AnimationNode::GotoAndStop(float frame) {
    player_->SetStoped(true);
    player_->SetCurrentFrame(frame);
}

Vector2 AnimationNode::Size() const {
    const Rectangle& bounds = data_->PrecalculatedBounds();
    return {static_cast<float>(bounds.Width), static_cast<float>(bounds.Height)};
}

} // namespace tarvel2d
