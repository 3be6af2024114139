#include "engine/animation/AnimationPlayer.h"

#include <cmath>

namespace tarvel2d {

AnimationPlayer::AnimationPlayer(IAnimatedNode& node, bool syncToParent, float frameRate)
    : node_(node), frameRate_(frameRate), syncToParent_(syncToParent) {
    SetMaxFrame(static_cast<float>(node.TotalFrames()));
}

float AnimationPlayer::ClampToFrames(float value, float low, float high) const {
    // Upper bound first, so an empty animation still gets the lower bound.
    if (value > high)
        value = high;
    if (value < low)
        value = low;
    return value;
}

void AnimationPlayer::Update(float seconds) {
    if (syncToParent_ && parentLookup_) {
        if (IAnimatedNode* parent = parentLookup_()) {
            SetCurrentFrame(parent->CurrentFrame());
            return;
        }
    }
    if (stoped_)
        return;
    float f = currentFrame_ + seconds * frameRate_ * speed_ * (rewind_ ? -1.0f : 1.0f);
    SetCurrentFrame(f);
    if ((f > maxFrame_ && !rewind_) || (f < minFrame_ && rewind_))
        endEvent_.SendEvent();
}

void AnimationPlayer::SetCurrentFrame(float value) {
    float f = value;
    if (f == currentFrame_)
        return;
    if ((f < minFrame_ || f > maxFrame_) && !repeat_) {
        f = ClampToFrames(f, minFrame_, maxFrame_);
        stoped_ = true;
    }
    const float max = maxFrame_;
    const float min = minFrame_;
    const float span = max - min;
    if (span <= 0.0f) {
        // No room to wrap in: stay on the first frame rather than loop for ever.
        if (f > max || f < min)
            f = min;
    } else if (f > max) {
        f = f - max + min;
        if (f > max) {
            // A step of several passes at once: wrap in one go instead of pass by pass.
            float rest = std::fmod(f - min, span);
            f = min + (rest <= 0.0f ? span : rest);
        }
    } else if (f < min) {
        f = f - min + max;
        if (f < min) {
            float rest = std::fmod(f - min, span);
            f = min + (rest < 0.0f ? rest + span : rest);
        }
    }
    currentFrame_ = f;
}

void AnimationPlayer::SetMaxFrame(float value) {
    float v = ClampToFrames(value, 1.0f, static_cast<float>(node_.TotalFrames()));
    if (maxFrame_ == v)
        return;
    maxFrame_ = v - EndEpsilon;
    if (currentFrame_ > maxFrame_)
        SetCurrentFrame(maxFrame_);
}

void AnimationPlayer::SetMinFrame(float value) {
    float total = static_cast<float>(node_.TotalFrames());
    float v = ClampToFrames(value, 0.0f, total - 1.0f);
    if (v == minFrame_)
        return;
    minFrame_ = v;
    // Room for one whole frame above the minimum, but never a frame past the last one.
    float least = v + 1.0f;
    if (least > total - EndEpsilon)
        least = total - EndEpsilon;
    if (maxFrame_ < least)
        maxFrame_ = least;
    if (currentFrame_ < v)
        SetCurrentFrame(v);
}

} // namespace tarvel2d
