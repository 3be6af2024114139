#pragma once

#include "engine/util/Exceptions.h"
#include "engine/util/IForEachList.h"

#include <algorithm>
#include <span>
#include <vector>

namespace tarvel2d {

// A list that may be changed while it is walked: between BeginForEach and EndForEach, Add, Remove
// and Clear are held and applied by EndForEach (a requested clear first, then the removes, then
// the adds). Reads always see the items alone, never the held changes.
template <typename T> class ForEachCollection : public IForEachList {
public:
    using const_iterator = typename std::vector<T>::const_iterator;

    void BeginForEach() override { iterating_ = true; }

    void EndForEach() override {
        if (clearRequested_) {
            clearRequested_ = false;
            items_.clear();
        }
        for (const T& item : pendingRemoves_)
            RemoveFirst(item);
        pendingRemoves_.clear();
        items_.insert(items_.end(), pendingAdds_.begin(), pendingAdds_.end());
        pendingAdds_.clear();
        iterating_ = false;
    }

    void Add(const T& item) {
        if (iterating_)
            pendingAdds_.push_back(item);
        else
            items_.push_back(item);
    }

    // True when deferred, otherwise whether an equal item was found and removed.
    bool Remove(const T& item) {
        if (iterating_) {
            pendingRemoves_.push_back(item);
            return true;
        }
        return RemoveFirst(item);
    }

    void RemoveAt(int index) {
        if (iterating_)
            throw NotImplementedException();
        if (index < 0 || index >= Count())
            throw ArgumentOutOfRangeException("index");
        items_.erase(items_.begin() + index);
    }

    // Adds made during a walk survive a clear made in the same walk.
    void Clear() {
        if (iterating_) {
            pendingRemoves_.clear();
            clearRequested_ = true;
        } else {
            items_.clear();
        }
    }

    bool Contains(const T& item) const {
        return std::find(items_.begin(), items_.end(), item) != items_.end();
    }

    int IndexOf(const T& item) const {
        auto it = std::find(items_.begin(), items_.end(), item);
        return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
    }

    void CopyTo(std::span<T> array, int arrayIndex) const {
        if (iterating_)
            throw NotImplementedException();
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) > array.size())
            throw ArgumentOutOfRangeException("arrayIndex");
        if (array.size() - static_cast<std::size_t>(arrayIndex) < items_.size())
            throw ArgumentException("Destination array was not long enough.", "arrayIndex");
        std::copy(items_.begin(), items_.end(), array.begin() + arrayIndex);
    }

    int Count() const { return static_cast<int>(items_.size()); }
    bool IsIterating() const { return iterating_; }

    const T& operator[](int index) const {
        if (index < 0 || index >= Count())
            throw ArgumentOutOfRangeException("index");
        return items_[index];
    }

    // Walks the items directly; bracket the walk with BeginForEach/EndForEach when it may change them.
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    bool RemoveFirst(const T& item) {
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end())
            return false;
        items_.erase(it);
        return true;
    }

    std::vector<T> items_;
    std::vector<T> pendingAdds_;
    std::vector<T> pendingRemoves_;
    bool clearRequested_ = false;
    bool iterating_ = false;
};

} // namespace tarvel2d
