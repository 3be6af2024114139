/*
 * Keeps one setter pool per value type, keyed by type_index. Six built-in pools are made on the
 * first call to Pools, and AddPool registers more. New and Free reach a pool through PoolFor,
 * which throws KeyNotFoundException for an unknown type.
 */
#include "engine/tween/Setters.h"

#include "engine/tween/ValueSetterKinds.h"

namespace tarvel2d {

std::unordered_map<std::type_index, std::unique_ptr<Pool<ValueSetter>>>& Setters::Pools() {
    // Filled once on first use and only read afterwards, so lookups need no lock.
    static std::unordered_map<std::type_index, std::unique_ptr<Pool<ValueSetter>>> pools = [] {
        std::unordered_map<std::type_index, std::unique_ptr<Pool<ValueSetter>>> made;
        // The template lambda records one pool per value type, each activator making that type's
        // setter behind a ValueSetter pointer.
        auto add = [&made]<typename T, typename TSetter>() {
            made.emplace(typeid(T), std::make_unique<Pool<ValueSetter>>([] {
                             return std::unique_ptr<ValueSetter>(std::make_unique<TSetter>());
                         }));
        };
        add.operator()<float, FloatSetter>();
        add.operator()<Color, ColorSetter>();
        add.operator()<int, IntSetter>();
        add.operator()<Vector2, Vector2Setter>();
        add.operator()<Vector3, Vector3Setter>();
        add.operator()<bool, BoolSetter>();
        return made;
    }();
    return pools;
}

Pool<ValueSetter>& Setters::PoolFor(std::type_index type) {
    auto& pools = Pools();
    auto found = pools.find(type);
    if (found == pools.end()) {
        throw KeyNotFoundException("The given key '" + std::string(type.name()) +
                                   "' was not present in the dictionary.");
    }
    return *found->second;
}

void Setters::AddPool(std::type_index type, Pool<ValueSetter>::Activator activator) {
    auto& pools = Pools();
    // A duplicate type throws and leaves the existing pool in place.
    if (pools.contains(type)) {
        throw ArgumentException("An item with the same key has already been added. Key: " +
                                std::string(type.name()));
    }
    pools.emplace(type, std::make_unique<Pool<ValueSetter>>(std::move(activator)));
}

void Setters::Free(ValueSetter* setter) {
    // The setter's own ValueType picks the pool, so a float setter returns to the float pool.
    PoolFor(setter->ValueType()).Free(setter);
}

} // namespace tarvel2d
