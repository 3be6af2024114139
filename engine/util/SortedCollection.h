#pragma once

#include "engine/util/ComparisonComparer.h"
#include "engine/util/Exceptions.h"

#include <algorithm>
#include <span>
#include <vector>

namespace tarvel2d {

// A list kept in the comparison's order by binary-search insertion. An item that compares equal
// to a stored one goes before it; with a comparison that is zero only for the same item, items
// that rank alike keep the order in which they were added.
template <typename T> class SortedCollection {
public:
    using Comparison = typename ComparisonComparer<T>::Comparison;
    using const_iterator = typename std::vector<T>::const_iterator;

    SortedCollection(int capacity, Comparison comparison)
        : comparison_(comparison), comparer_(std::move(comparison)) {
        if (!comparison_)
            throw ArgumentNullException("comparison");
        if (capacity < 0)
            throw ArgumentOutOfRangeException("capacity");
        items_.reserve(static_cast<std::size_t>(capacity));
    }

    virtual ~SortedCollection() = default;

    virtual const T& operator[](int index) const {
        if (index < 0 || index >= Count())
            throw ArgumentOutOfRangeException("index");
        return items_[index];
    }

    virtual int Count() const { return static_cast<int>(items_.size()); }

    virtual void Add(const T& item) {
        int lo = 0;
        int index = Search(item, lo);
        items_.insert(items_.begin() + (index >= 0 ? index : lo), item);
    }

    // Linear, by equality.
    virtual bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    virtual void CopyTo(std::span<T> array, int arrayIndex) const {
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) > array.size())
            throw ArgumentOutOfRangeException("arrayIndex");
        if (array.size() - static_cast<std::size_t>(arrayIndex) < items_.size())
            throw ArgumentException("Destination array was not long enough.", "arrayIndex");
        std::copy(items_.begin(), items_.end(), array.begin() + arrayIndex);
    }

    // Linear, by equality.
    virtual int IndexOf(const T& item) const {
        auto it = std::find(items_.begin(), items_.end(), item);
        return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
    }

    // Removes a stored item comparing equal. A comparison that ranks distinct items alike without
    // returning 0 (as the children's does) can steer the binary search past the item, so a miss
    // is confirmed by a linear pass.
    virtual bool Remove(const T& item) {
        int lo = 0;
        int index = Search(item, lo);
        if (index < 0) {
            for (int i = 0; i < Count(); ++i) {
                if (comparer_.Compare(items_[i], item) == 0) {
                    index = i;
                    break;
                }
            }
            if (index < 0)
                return false;
        }
        items_.erase(items_.begin() + index);
        return true;
    }

    virtual void RemoveAt(int index) {
        if (index < 0 || index >= Count())
            throw ArgumentOutOfRangeException("index");
        items_.erase(items_.begin() + index);
    }

    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

protected:
    // The index of a stored item comparing equal to item, or -1 with lo at the insertion point.
    int Search(const T& item, int& lo) const {
        lo = 0;
        int hi = Count() - 1;
        while (lo <= hi) {
            int mid = lo + (hi - lo) / 2;
            int c = comparer_.Compare(items_[mid], item);
            if (c == 0)
                return mid;
            if (c < 0)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        return -1;
    }

    std::vector<T>& Items() { return items_; }

private:
    Comparison comparison_;
    ComparisonComparer<T> comparer_;
    std::vector<T> items_;
};

} // namespace tarvel2d
