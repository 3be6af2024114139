#pragma once

#include "engine/animation/IAnimationNodePlayer.h"

namespace tarvel2d {

class Node;
struct AnimationFrameData;

// Interpolates between neighbouring keyframes, turning rotations the shorter way.
class SmoothAnimationPlayer : public IAnimationNodePlayer {
public:
    static SmoothAnimationPlayer& Instance();
    void ApplyFrameData(AnimationNode& node, float frame) override;

    static void ApplyChildFrameData(AnimationNode& node, Node& child, const AnimationFrameData& a,
                                    const AnimationFrameData& b, float t);
};

} // namespace tarvel2d
