#pragma once

#include "engine/animation/IAnimatedNode.h"

#include <algorithm>
#include <vector>

namespace tarvel2d {

// The end listeners of an animated node. Raising walks a copy, so a listener may add or remove
// listeners (itself included) while it runs.
class AnimationEndListeners {
public:
    void Add(AnimationEndListener listener) { listeners_.push_back(std::move(listener)); }

    void Remove(const AnimationEndListener& listener) {
        auto found = std::find(listeners_.begin(), listeners_.end(), listener);
        if (found != listeners_.end())
            listeners_.erase(found);
    }

    void Raise(IAnimatedNode& node) const {
        if (listeners_.empty())
            return;
        auto listeners = listeners_;
        for (const auto& listener : listeners)
            listener(node);
    }

private:
    std::vector<AnimationEndListener> listeners_;
};

} // namespace tarvel2d
