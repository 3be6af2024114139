/*
 * Two maps are held through shared pointers and read as one without copying either. Lookups try
 * the override first and fall back to the base. Count adds the override keys the base lacks. The
 * iterator walks the base, then the override keys left over. The maps are only read here, and
 * every mutating member throws.
 */
#pragma once

#include "engine/util/Exceptions.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>

namespace tarvel2d {

// A read-only view of a base dictionary with an optional override laid over it: a key in the
// override hides the same key of the base. Each key is counted and enumerated once.
template <typename TKey, typename TValue, typename Map = std::unordered_map<TKey, TValue>>
class DoubleSourceDictionary {
public:
    using Entry = std::pair<const TKey&, const TValue&>;

    // Base entries first (with the override's value where it has the key), then the keys only
    // the override holds.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Entry;

        Iterator() = default;

        // In the base phase each step costs an extra lookup in the override, so a shared key shows
        // the override's value.
        Entry operator*() const {
            if (inBase_) {
                if (overrideSource_ != nullptr) {
                    auto found = overrideSource_->find(baseIt_->first);
                    if (found != overrideSource_->end())
                        return {baseIt_->first, found->second};
                }
                return {baseIt_->first, baseIt_->second};
            }
            return {overrideIt_->first, overrideIt_->second};
        }

        // Settle runs after every step, so the iterator either points at an entry to yield or
        // equals end().
        Iterator& operator++() {
            if (inBase_)
                ++baseIt_;
            else
                ++overrideIt_;
            Settle();
            return *this;
        }

        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }

        // Iterators in different phases never compare equal. With an empty base and no override,
        // begin and end both hold a value-initialized MapIt in the override phase, so they compare
        // equal.
        friend bool operator==(const Iterator& a, const Iterator& b) {
            if (a.inBase_ != b.inBase_)
                return false;
            return a.inBase_ ? a.baseIt_ == b.baseIt_ : a.overrideIt_ == b.overrideIt_;
        }

    private:
        friend class DoubleSourceDictionary;
        using MapIt = typename Map::const_iterator;

        // With atEnd set, the sentinel is built directly in the override phase, since equality
        // there looks only at overrideIt_.
        Iterator(const Map* base, const Map* overrideSource, bool atEnd)
            : base_(base), overrideSource_(overrideSource) {
            if (atEnd) {
                inBase_ = false;
                overrideIt_ = overrideSource_ != nullptr ? overrideSource_->end() : MapIt{};
                return;
            }
            baseIt_ = base_->begin();
            if (overrideSource_ != nullptr)
                overrideIt_ = overrideSource_->begin();
            Settle();
        }

        // Leaves the base when it is used up and skips override keys the base already gave.
        void Settle() {
            if (inBase_) {
                if (baseIt_ != base_->end())
                    return;
                inBase_ = false;
                // With no override, the iterator ends on a value-initialized MapIt, the same value
                // end() builds.
                if (overrideSource_ == nullptr) {
                    overrideIt_ = MapIt{};
                    return;
                }
            }
            if (overrideSource_ == nullptr)
                return;
            // Override keys the base also holds were already yielded, with the override's value.
            // Skipping them keeps each key once: base {a,b} with override {b,c} yields a, then b
            // with the override's value, then c.
            while (overrideIt_ != overrideSource_->end() && base_->find(overrideIt_->first) != base_->end())
                ++overrideIt_;
        }

        const Map* base_ = nullptr;
        const Map* overrideSource_ = nullptr;
        bool inBase_ = true;
        MapIt baseIt_{};
        MapIt overrideIt_{};
    };

    explicit DoubleSourceDictionary(std::shared_ptr<const Map> baseSource,
                                    std::shared_ptr<const Map> overrideSource = nullptr)
        : base_(std::move(baseSource)), override_(std::move(overrideSource)) {
        // The override may be null; only the base is required.
        if (!base_)
            throw ArgumentNullException("baseSource");
    }

    // Each override key missing from the base adds one: base {a,b} with override {b,c} gives 2 + 1
    // = 3. The loop is linear in the override's size on every call.
    int Count() const {
        std::size_t count = base_->size();
        if (override_) {
            for (const auto& entry : *override_)
                if (!base_->contains(entry.first))
                    ++count;
        }
        return static_cast<int>(count);
    }

    // A missing key throws rather than inserting a default.
    const TValue& operator[](const TKey& key) const {
        if (const TValue* value = Find(key))
            return *value;
        throw KeyNotFoundException("The given key was not present in the dictionary.");
    }

    bool ContainsKey(const TKey& key) const { return Find(key) != nullptr; }

    // The value argument is assigned only on success and is left untouched when the key is absent.
    bool TryGetValue(const TKey& key, TValue& value) const {
        const TValue* found = Find(key);
        if (found == nullptr)
            return false;
        value = *found;
        return true;
    }

    // The dictionary is read-only.
    void Set(const TKey&, const TValue&) { throw NotImplementedException(); }
    bool Remove(const TKey&) { throw NotImplementedException(); }
    bool Remove(const std::pair<TKey, TValue>&) { throw NotImplementedException(); }
    template <typename E> void CopyTo(E&, int) const { throw NotImplementedException(); }

    Iterator begin() const { return Iterator(base_.get(), override_.get(), false); }
    Iterator end() const { return Iterator(base_.get(), override_.get(), true); }

private:
    // The override is searched first. The returned pointer points into a shared map and stays
    // valid while this dictionary holds it.
    const TValue* Find(const TKey& key) const {
        if (override_) {
            auto it = override_->find(key);
            if (it != override_->end())
                return &it->second;
        }
        auto it = base_->find(key);
        return it == base_->end() ? nullptr : &it->second;
    }

    std::shared_ptr<const Map> base_;
    std::shared_ptr<const Map> override_;
};

} // namespace tarvel2d
