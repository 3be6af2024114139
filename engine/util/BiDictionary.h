/*
 * Keeps a forward map from key to value alongside a reverse map from value to key. Set updates
 * both maps, and KeyOf reads the reverse map. Set removes the old value's reverse entry only if
 * that entry still points back to the key being replaced. The value-based Remove looks up the key
 * in the reverse map and erases from both maps. Iteration and CopyTo follow the forward map's
 * unordered order.
 */
#pragma once

#include "engine/util/Exceptions.h"

#include <cstddef>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace tarvel2d {

// A map with a reverse lookup from value to key. Replacing a key's value drops the old value's
// reverse entry, so removing the old value later cannot take the new mapping with it.
template <typename TKey, typename TValue> class BiDictionary {
public:
    using Forward = std::unordered_map<TKey, TValue>;
    using value_type = typename Forward::value_type;
    using const_iterator = typename Forward::const_iterator;

    int Count() const { return static_cast<int>(forward_.size()); }

    // Throws for a missing key instead of inserting one, so lookups never grow the map.
    const TValue& operator[](const TKey& key) const {
        auto it = forward_.find(key);
        if (it == forward_.end())
            throw KeyNotFoundException(MissingKey);
        return it->second;
    }

    // For example, after Set(1,"a") and Set(2,"a"), the reverse entry for "a" names 2. A later
    // Set(1,"b") leaves that entry alone, because it no longer names key 1.
    void Set(const TKey& key, const TValue& value) {
        auto it = forward_.find(key);
        if (it != forward_.end()) {
            auto old = reverse_.find(it->second);
            if (old != reverse_.end() && old->second == key)
                reverse_.erase(old);
            it->second = value;
        } else {
            forward_.emplace(key, value);
        }
        // When another key already holds this value, the reverse entry is switched to this key,
        // while the other key keeps its forward mapping.
        reverse_[value] = key;
    }

    bool ContainsKey(const TKey& key) const { return forward_.contains(key); }

    bool TryGetValue(const TKey& key, TValue& value) const {
        auto it = forward_.find(key);
        if (it == forward_.end())
            return false;
        value = it->second;
        return true;
    }

    // The key that value was last set under.
    const TKey& KeyOf(const TValue& value) const {
        auto it = reverse_.find(value);
        if (it == reverse_.end())
            throw KeyNotFoundException(MissingKey);
        return it->second;
    }

    bool ContainsValue(const TValue& value) const { return reverse_.contains(value); }

    // Returns true or throws; it never returns false.
    bool Remove(const TKey& key) {
        auto it = forward_.find(key);
        if (it == forward_.end())
            throw KeyNotFoundException(MissingKey);
        reverse_.erase(it->second);
        forward_.erase(it);
        return true;
    }

    // Disabled when both types are the same, because this overload would then have the same
    // signature as removal by key.
    bool Remove(const TValue& value) requires(!std::is_same_v<TKey, TValue>) {
        auto it = reverse_.find(value);
        if (it == reverse_.end())
            throw KeyNotFoundException(MissingKey);
        forward_.erase(it->second);
        reverse_.erase(it);
        return true;
    }

    // Removes the entry from the forward map only, when the key holds that value.
    bool Remove(const value_type& pair) {
        auto it = forward_.find(pair.first);
        if (it == forward_.end() || !(it->second == pair.second))
            return false;
        forward_.erase(it);
        return true;
    }

    // An index equal to the span's size is accepted only when there are no entries to copy.
    void CopyTo(std::span<std::pair<TKey, TValue>> array, int arrayIndex) const {
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) > array.size())
            throw ArgumentOutOfRangeException("arrayIndex");
        // The length checks run before any write, so a span that is too short is left unchanged.
        if (array.size() - static_cast<std::size_t>(arrayIndex) < forward_.size())
            throw ArgumentException("Destination array was not long enough.", "arrayIndex");
        std::size_t i = static_cast<std::size_t>(arrayIndex);
        for (const auto& entry : forward_)
            array[i++] = entry;
    }

    const_iterator begin() const { return forward_.begin(); }
    const_iterator end() const { return forward_.end(); }

private:
    // Shared by every throwing lookup.
    static constexpr const char* MissingKey = "The given key was not present in the dictionary.";

    Forward forward_;
    std::unordered_map<TValue, TKey> reverse_;
};

} // namespace tarvel2d
