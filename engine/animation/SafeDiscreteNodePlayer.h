#pragma once

#include "engine/animation/IAnimationNodePlayer.h"

namespace tarvel2d {

// Shows whole keyframes: the frame's integer part picks the keyframe.
class SafeDiscreteNodePlayer : public IAnimationNodePlayer {
public:
    static SafeDiscreteNodePlayer& Instance();
    void ApplyFrameData(AnimationNode& node, float frame) override;
};

} // namespace tarvel2d
