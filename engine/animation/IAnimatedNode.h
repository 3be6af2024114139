#pragma once

#include "engine/util/Callback.h"

namespace tarvel2d {

class IAnimatedNode;
using AnimationEndListener = Callback<IAnimatedNode&>;

// A node that plays frames: keyframe animations, movie clips and the odd game object.
class IAnimatedNode {
public:
    virtual ~IAnimatedNode() = default;

    virtual bool Rewind() const = 0;
    virtual void SetRewind(bool value) = 0;
    virtual bool Repeat() const = 0;
    virtual void SetRepeat(bool value) = 0;
    virtual float Speed() const = 0;
    virtual void SetSpeed(float value) = 0;
    virtual bool Stoped() const = 0;
    virtual void SetStoped(bool value) = 0;
    virtual float MaxFrame() const = 0;
    virtual int TotalFrames() const = 0;
    virtual float CurrentFrame() const = 0;

    // Raised with the node when it runs past its last frame (or its first, when rewinding).
    // Remove takes a copy of the listener that was added.
    virtual void AddEndListener(AnimationEndListener listener) = 0;
    virtual void RemoveEndListener(const AnimationEndListener& listener) = 0;

    virtual void GotoAndPlay(float frame) = 0;
    virtual void GotoAndStop(float frame) = 0;
};

} // namespace tarvel2d
