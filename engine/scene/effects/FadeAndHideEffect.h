#pragma once

#include "engine/scene/effects/OnOffTweenEffect.h"

namespace tarvel2d {

// Fades a node in and shows it, or fades it out and then hides it. Every fade-in starts from
// opacity 0.
class FadeAndHideEffect : public OnOffTweenEffect<float> {
public:
    FadeAndHideEffect(Node& node, float duration, float onOpacity);

    void SetOn() override;
    void SetOff() override;
    void SetOn(bool on) override;
};

} // namespace tarvel2d
