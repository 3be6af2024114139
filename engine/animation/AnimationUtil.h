#pragma once

#include "engine/scene/Node.h"

namespace tarvel2d {

class AnimationNode;
class IAnimatedNode;
struct AnimationFrameData;

struct AnimationUtil {
    // Sets one child to one keyframe entry, mirrored by the root's axis; ignore flags are kept.
    static void ApplyChildFrameData(AnimationNode& node, Node& child, const AnimationFrameData& frame);
    // The node's "speed" setting (1 when absent); nothing without settings.
    static void ApplyAnimationConfig(IAnimatedNode& node, const NodeConfig* config);
    // (sign of x, sign of y) of the root's axis, or (1, 1) off stage.
    static Vector2 AxisSigns(const Node& node);
    // A boolean setting: "True"/"False" in any case; the fallback when absent.
    static bool GetBool(const NodeConfig* config, const std::string& key, bool fallback);
    // The running game's keyframe rate, or the default one without a configured game.
    static float GameFrameRate();
};

} // namespace tarvel2d
