#pragma once

#include "engine/util/DisposableBase.h"

#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>

namespace tarvel2d {

// One property of a target: how to read it and how to write it. Tweens, sequences and
// keyframe animations move properties through these. Targets are engine objects (nodes, the game).
//
// Copies share the two functions, so whatever binds a property (a value setter, an effect) keeps
// its own copy cheaply and a temporary property outlives the expression that made it.
template <typename T> class GetSetValue {
public:
    using Target = DisposableBase;

    GetSetValue() = default;
    GetSetValue(std::function<T(Target*)> get, std::function<void(Target*, T)> set)
        : functions_(std::make_shared<const Functions>(Functions{std::move(get), std::move(set)})) {}

    // A typed accessor; a target of another type fails with std::bad_cast.
    template <typename TTarget>
    static GetSetValue Of(std::function<T(TTarget&)> get, std::function<void(TTarget&, T)> set) {
        return GetSetValue([get](Target* target) { return get(Cast<TTarget>(target)); },
                           [set](Target* target, T value) { set(Cast<TTarget>(target), std::move(value)); });
    }

    T Get(Target* target) const { return functions_->Get(target); }
    void Set(Target* target, T value) const { functions_->Set(target, std::move(value)); }

    // False for a default-made property, which has nothing to read or write.
    explicit operator bool() const { return functions_ != nullptr; }

private:
    struct Functions {
        std::function<T(Target*)> Get;
        std::function<void(Target*, T)> Set;
    };

    template <typename TTarget> static TTarget& Cast(Target* target) {
        auto* typed = dynamic_cast<TTarget*>(target);
        if (typed == nullptr) {
            throw std::bad_cast();
        }
        return *typed;
    }

    std::shared_ptr<const Functions> functions_;
};

} // namespace tarvel2d
