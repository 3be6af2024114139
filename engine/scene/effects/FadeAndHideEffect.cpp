/*
 * Drives the node's opacity through OnOffTweenEffect and adds visibility around it: the node is
 * shown before a fade-in and hidden by an end setter after a fade-out.
 */
#include "engine/scene/effects/FadeAndHideEffect.h"

#include "engine/animation/NodeValues.h"
#include "engine/tween/Setters.h"

namespace tarvel2d {

FadeAndHideEffect::FadeAndHideEffect(Node& node, float duration, float onOpacity)
    : OnOffTweenEffect<float>(node, duration, NodeValues::Opacity, onOpacity, 0.0f) {}

void FadeAndHideEffect::SetOn() {
    NodeValues::Visible.Set(&GetNode(), true);
    // Resetting to 0 makes a fade-in from a half-faded node start over instead of continuing.
    GetNode().SetOpacityFloat(0.0f);
    TweenTo(OnValue(), true);
}

void FadeAndHideEffect::SetOff() {
    TweenObject& tween = TweenTo(0.0f, false);
    // Visible turns false only when this tween ends.
    tween.AddEndSetter(Setters::New<bool>(&GetNode(), NodeValues::Visible, false, nullptr));
}

void FadeAndHideEffect::SetOn(bool on) {
    OnOffTweenEffect<float>::SetOn(on);
    // The immediate switch also sets visibility directly.
    NodeValues::Visible.Set(&GetNode(), on);
}

} // namespace tarvel2d
