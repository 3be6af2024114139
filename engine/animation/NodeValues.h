#pragma once

#include "engine/tween/GetSetValue.h"
#include "engine/util/Color.h"
#include "engine/util/Vector2.h"

#include <functional>

namespace tarvel2d {

// Named node properties and actions shared by tweens, sequences and keyframe animations.
// Properties fail with std::bad_cast on targets that are no nodes; actions leave such targets alone.
class NodeValues {
public:
    using ObjectAction = std::function<void(DisposableBase*)>;

    static const ObjectAction DisposeAction;
    static const ObjectAction RemoveFromParentAction;
    static const ObjectAction PlayFromStartAction;
    static const ObjectAction PlayAction;
    static const ObjectAction HideAction;
    static const ObjectAction ShowAction;
    static const ObjectAction HideAndStopAction;

    // Reads ScaleVec.X, writes both components.
    static const GetSetValue<float> Scale;
    static const GetSetValue<float> Rotation;
    static const GetSetValue<float> ScaleY;
    static const GetSetValue<float> ScaleX;
    static const GetSetValue<Vector2> ScaleVec;
    static const GetSetValue<float> Opacity;
    static const GetSetValue<tarvel2d::Color> Color;
    static const GetSetValue<float> ColorRatio;
    static const GetSetValue<Vector2> Position;
    static const GetSetValue<float> X;
    static const GetSetValue<float> Y;
    static const GetSetValue<bool> Visible;
    // Posts the show or hide to the node's call-later queue.
    static const GetSetValue<bool> VisibleLater;
    static const GetSetValue<bool> VisibleAndUpdating;
    static const GetSetValue<bool> UpdateChildren;
    // A keyframe node plays with the shared discrete player (true) or the shared smooth one (false);
    // false (and no effect) on other nodes.
    static const GetSetValue<bool> IsAnimationDiscrete;
    // Animated nodes only; false (and no effect) on other nodes.
    static const GetSetValue<bool> Repeat;
    static const GetSetValue<bool> Rewind;
    static const GetSetValue<bool> Stoped;
    // Animated nodes only; std::bad_cast on other nodes.
    static const GetSetValue<float> Speed;
};

} // namespace tarvel2d
