#pragma once

#include "engine/tween/EaseFunction.h"

#include <functional>
#include <optional>

namespace tarvel2d {

class Node;
class TweenObject;
class DisposableBase;

// Shortcuts that start a tween on a node's own tweener.
class TweeningExtensions {
public:
    static TweenObject& RotateTo(Node& node, float duration, float rotation, EaseFunction ease = {});
    static TweenObject& ScaleTo(Node& node, float duration, float scale, EaseFunction ease = {});
    static TweenObject& FadeTo(Node& node, float duration, float opacity,
                               std::optional<int> tag = std::nullopt);
    // The action receives the node once the delay is over.
    static TweenObject& Schedule(Node& node, float delay, std::function<void(DisposableBase*)> action);
};

} // namespace tarvel2d
