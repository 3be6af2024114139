#pragma once

#include "engine/util/DisposableBase.h"

#include <functional>
#include <typeinfo>
#include <utility>

namespace tarvel2d {

// One property of a target: how to read it and how to write it. Tweens, sequences and
// keyframe animations move properties through these. Targets are engine objects (nodes, the game).
template <typename T> class GetSetValue {
public:
    using Target = DisposableBase;

    GetSetValue() = default;
    GetSetValue(std::function<T(Target*)> get, std::function<void(Target*, T)> set)
        : get_(std::move(get)), set_(std::move(set)) {}

    // A typed accessor; a target of another type fails with std::bad_cast.
    template <typename TTarget>
    static GetSetValue Of(std::function<T(TTarget&)> get, std::function<void(TTarget&, T)> set) {
        return GetSetValue([get](Target* target) { return get(Cast<TTarget>(target)); },
                           [set](Target* target, T value) { set(Cast<TTarget>(target), std::move(value)); });
    }

    T Get(Target* target) const { return get_(target); }
    void Set(Target* target, T value) const { set_(target, std::move(value)); }

private:
    template <typename TTarget> static TTarget& Cast(Target* target) {
        auto* typed = dynamic_cast<TTarget*>(target);
        if (typed == nullptr) {
            throw std::bad_cast();
        }
        return *typed;
    }

    std::function<T(Target*)> get_;
    std::function<void(Target*, T)> set_;
};

} // namespace tarvel2d
