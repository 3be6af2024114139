#pragma once

#include <functional>

#include "engine/animation/IAnimatedNode.h"
#include "engine/util/EventSender.h"
#include "engine/util/IUpdatable.h"

namespace tarvel2d {

// The frame clock of one animated node. Frames count from 0; frame k shows while
// k <= CurrentFrame < k + 1. At the ends the clock wraps (Repeat) or stops.
class AnimationPlayer : public IUpdatable {
public:
    static constexpr float EndEpsilon = 0.0001f;

    // syncToParent is the node's "syncToParent" setting; frameRate the game's frames per second.
    AnimationPlayer(IAnimatedNode& node, bool syncToParent, float frameRate);
    AnimationPlayer(const AnimationPlayer&) = delete;
    AnimationPlayer& operator=(const AnimationPlayer&) = delete;

    void Update(float seconds) override;

    IAnimatedNode& AnimatedNode() const { return node_; }
    EventSender<>& EndEvent() { return endEvent_; }

    // How the clock finds the animated parent it follows when SyncToParent is set.
    void SetParentLookup(std::function<IAnimatedNode*()> lookup) { parentLookup_ = std::move(lookup); }

    float MaxFrame() const { return maxFrame_; }
    void SetMaxFrame(float value);
    float MinFrame() const { return minFrame_; }
    void SetMinFrame(float value);
    float CurrentFrame() const { return currentFrame_; }
    void SetCurrentFrame(float value);

    float FrameRate() const { return frameRate_; }
    void SetFrameRate(float value) { frameRate_ = value; }
    float Speed() const { return speed_; }
    void SetSpeed(float value) { speed_ = value; }
    bool SyncToParent() const { return syncToParent_; }
    void SetSyncToParent(bool value) { syncToParent_ = value; }
    bool Rewind() const { return rewind_; }
    void SetRewind(bool value) { rewind_ = value; }
    bool Repeat() const { return repeat_; }
    void SetRepeat(bool value) { repeat_ = value; }
    bool Stoped() const { return stoped_; }
    void SetStoped(bool value) { stoped_ = value; }

private:
    float ClampToFrames(float value, float low, float high) const;

    IAnimatedNode& node_;
    EventSender<> endEvent_;
    std::function<IAnimatedNode*()> parentLookup_;
    float maxFrame_ = 0.0f;
    float frameRate_;
    float speed_ = 1.0f;
    float minFrame_ = 0.0f;
    float currentFrame_ = 0.0f;
    bool syncToParent_;
    bool rewind_ = false;
    bool repeat_ = true;
    bool stoped_ = false;
};

} // namespace tarvel2d
