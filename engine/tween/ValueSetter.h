#pragma once

#include "engine/tween/EasingData.h"
#include "engine/tween/GetSetValue.h"
#include "engine/util/ICleanable.h"

#include <typeindex>

namespace tarvel2d {

// Binds one property of one target to an end value; its tween drives it by ratio.
class ValueSetter : public ICleanable {
public:
    // The key of the pool the setter belongs to.
    virtual std::type_index ValueType() const = 0;
    virtual void SetValue(float ratio) = 0;
    // Captures the start value from the target.
    virtual void Start() = 0;
    // Writes the end value outright.
    virtual void SetTarget() = 0;
};

template <typename T> class TypedValueSetter : public ValueSetter {
public:
    std::type_index ValueType() const override { return typeid(T); }

    // The setter keeps its own copy of the property (copies share the functions).
    void Bind(DisposableBase* target, const GetSetValue<T>& property, T to, EasingData* easing) {
        target_ = target;
        property_ = property;
        to_ = to;
        easing_ = easing;
    }

    void Start() override { from_ = property_.Get(target_); }

    void SetValue(float ratio) override {
        const float r = easing_ != nullptr ? easing_->Ease(ratio) : ratio;
        property_.Set(target_, Interpolate(from_, to_, r));
    }

    void SetTarget() override { property_.Set(target_, to_); }

    void Clean() override {
        target_ = nullptr;
        property_ = {};
        if (easing_ != nullptr) {
            EasingData::SharedPool().Free(easing_);
            easing_ = nullptr;
        }
    }

    DisposableBase* Target() const { return target_; }
    const GetSetValue<T>& Property() const { return property_; }
    const T& To() const { return to_; }
    const T& From() const { return from_; }
    EasingData* Easing() const { return easing_; }

protected:
    virtual T Interpolate(const T& from, const T& to, float r) const = 0;

private:
    GetSetValue<T> property_;
    DisposableBase* target_ = nullptr;
    EasingData* easing_ = nullptr;
    T to_{};
    T from_{};
};

} // namespace tarvel2d
