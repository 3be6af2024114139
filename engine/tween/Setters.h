#pragma once

#include "engine/tween/EaseFunction.h"
#include "engine/tween/ValueSetter.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Pool.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace tarvel2d {

// The process-wide setter pools, one per value type: float, Color, int, Vector2, Vector3, bool.
class Setters {
public:
    // A pooled setter of the value type; KeyNotFoundException for a type without a pool.
    template <typename TValue>
    static TypedValueSetter<TValue>* New(DisposableBase* target, const GetSetValue<TValue>& property,
                                         TValue to, EasingData* easing) {
        auto* setter = static_cast<TypedValueSetter<TValue>*>(PoolFor(typeid(TValue)).New());
        setter->Bind(target, property, to, easing);
        return setter;
    }

    // Back to the pool of its value type, cleaned (its easing data goes back too).
    static void Free(ValueSetter* setter);

    // Adds a pool; a second pool for the same type fails with ArgumentException.
    template <typename T, typename TSetter> static void InitializePool() {
        AddPool(typeid(T), [] { return std::unique_ptr<ValueSetter>(std::make_unique<TSetter>()); });
    }

private:
    static Pool<ValueSetter>& PoolFor(std::type_index type);
    static void AddPool(std::type_index type, Pool<ValueSetter>::Activator activator);
    static std::unordered_map<std::type_index, std::unique_ptr<Pool<ValueSetter>>>& Pools();
};

} // namespace tarvel2d
