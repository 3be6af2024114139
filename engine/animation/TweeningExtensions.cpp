/*
 * Starts tweens on a node's own tweener with the node itself as the target. Each shortcut tweens
 * one NodeValues property, except Schedule, which only runs an action when the time is up.
 */
#include "engine/animation/TweeningExtensions.h"

#include "engine/animation/NodeValues.h"
#include "engine/scene/Node.h"
#include "engine/tween/TweenObject.h"

namespace tarvel2d {

TweenObject& TweeningExtensions::RotateTo(Node& node, float duration, float rotation, EaseFunction ease) {
    return node.GetTweener()
        .Start(duration, std::nullopt, &node)
        .Tween(NodeValues::Rotation, rotation, std::move(ease));
}

TweenObject& TweeningExtensions::ScaleTo(Node& node, float duration, float scale, EaseFunction ease) {
    // Tweens NodeValues::Scale, so both axes end at the same target.
    return node.GetTweener()
        .Start(duration, std::nullopt, &node)
        .Tween(NodeValues::Scale, scale, std::move(ease));
}

TweenObject& TweeningExtensions::FadeTo(Node& node, float duration, float opacity, std::optional<int> tag) {
    return node.GetTweener().Start(duration, tag, &node).Tween(NodeValues::Opacity, opacity);
}

TweenObject& TweeningExtensions::Schedule(Node& node, float delay,
                                          std::function<void(DisposableBase*)> action) {
    // A tween with no properties serves as a timer; the action receives the node when it
    // completes.
    return node.GetTweener().Start(delay, std::nullopt, &node).OnComplete(std::move(action));
}

} // namespace tarvel2d
