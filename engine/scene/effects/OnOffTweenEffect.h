#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/effects/OnOffEffect.h"
#include "engine/tween/GetSetValue.h"
#include "engine/tween/TweenObject.h"
#include "engine/tween/Tweener.h"

namespace tarvel2d {

// Tweens one property of the node between two values on the node's own tweener.
template <typename T> class OnOffTweenEffect : public OnOffTimeEffect {
public:
    OnOffTweenEffect(Node& node, float duration, GetSetValue<T> property, T onValue, T offValue)
        : OnOffTimeEffect(node, duration), onValue_(onValue), property_(std::move(property)),
          offValue_(offValue) {}

    // When set, every switch first cleans the node's tweener, ending all of its tweens.
    bool StopPrevious() const { return stopPrevious_; }
    void SetStopPrevious(bool v) { stopPrevious_ = v; }

    void SetOn() override { TweenTo(onValue_, true); }
    void SetOff() override { TweenTo(offValue_, false); }
    void SetOn(bool on) override {
        TryStopTween();
        StoreIsOn(on);
        property_.Set(&GetNode(), on ? onValue_ : offValue_);
    }

    // on tells only which way the switch goes; value is what is reached.
    TweenObject& TweenTo(T value, bool on) {
        TryStopTween();
        TweenObject& tween = GetNode().GetTweener().Start(Duration(), std::nullopt, &GetNode());
        tween.Tween(property_, value);
        return tween;
    }

    void TryStopTween() {
        if (stopPrevious_) {
            GetNode().GetTweener().Clean();
        }
    }

protected:
    T OnValue() const { return onValue_; }

private:
    T onValue_;
    GetSetValue<T> property_;
    T offValue_;
    bool stopPrevious_ = false;
};

} // namespace tarvel2d
