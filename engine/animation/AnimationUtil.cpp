/*
 * Helpers shared by keyframe nodes and movie clips: posing a child from a keyframe entry with the
 * root axis applied, reading settings, and finding the game's frame rate.
 */
#include "engine/animation/AnimationUtil.h"


#include "engine/animation/AnimationNode.h"
#include "engine/animation/IAnimationServices.h"
#include "engine/content/AnimationFrameData.h"
#include "engine/scene/RootNode.h"
#include "engine/util/Invariant.h"
#include "engine/util/Maths.h"

namespace tarvel2d {

namespace {

// Zero maps to 0, so a zero axis component zeroes the matching position component.
float Sign(float v) {
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

} // namespace

Vector2 AnimationUtil::AxisSigns(const Node& node) {
    const RootNode* root = node.Root();
    if (root == nullptr)
        return {1.0f, 1.0f};
    Vector2 axis = root->BaseState().Axis;
    return {Sign(axis.X), Sign(axis.Y)};
}

void AnimationUtil::ApplyChildFrameData(AnimationNode& node, Node& child, const AnimationFrameData& frame) {
    if (!child.IgnoreAnimationVisible)
        child.SetVisible(frame.Visible);
    Vector2 signs = AxisSigns(node);
    if (!child.IgnoreAnimationPosition)
        child.SetPosition(frame.Position * signs);
    // Degrees become radians, negated when exactly one axis is mirrored: with axis (-1, 1) a
    // 90-degree entry gives -π/2, and position (10, 5) becomes (-10, 5).
    if (!child.IgnoreAnimationRotation)
        child.SetRotation(frame.Rotation * signs.X * signs.Y * Maths::Pi / 180.0f);
    if (!child.IgnoreAnimationOpacity)
        child.SetOpacityFloat(frame.Alpha);
    if (!child.IgnoreAnimationScale)
        child.SetScaleVec(frame.Scale);
    // Color and color ratio share one ignore flag.
    if (!child.IgnoreAnimationColor) {
        child.SetColor(frame.Color);
        child.SetColorRatio(frame.ColorRatio);
    }
}

void AnimationUtil::ApplyAnimationConfig(IAnimatedNode& node, const NodeConfig* config) {
    if (config == nullptr)
        return;
    std::string speed;
    // An absent speed resets the node to 1 rather than keeping its current speed.
    node.SetSpeed(config->TryGetValue("speed", speed) ? Invariant::ParseFloat(speed) : 1.0f);
}

bool AnimationUtil::GetBool(const NodeConfig* config, const std::string& key, bool fallback) {
    std::string value;
    if (config == nullptr || !config->TryGetValue(key, value))
        return fallback;
    // Any present value goes through ParseBool; the fallback applies only to a null config or a
    // missing key.
    return Invariant::ParseBool(value);
}

float AnimationUtil::GameFrameRate() {
    IAnimationServices* game = IAnimationServices::Current();
    return game != nullptr ? game->FrameRate() : IAnimationServices::DefaultFrameRate;
}

} // namespace tarvel2d
