#pragma once

namespace tarvel2d {

class AnimationNode;

// Sets a keyframe node's named children to their state at a frame. Implementations are shared
// and keep no state.
class IAnimationNodePlayer {
public:
    virtual ~IAnimationNodePlayer() = default;
    virtual void ApplyFrameData(AnimationNode& node, float frame) = 0;
};

} // namespace tarvel2d
