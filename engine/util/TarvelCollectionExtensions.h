#pragma once

#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

namespace tarvel2d::TarvelCollectionExtensions {

// Removes and returns the last item; the list must not be empty.
template <typename T> T RemoveLast(std::vector<T>& list) {
    if (list.empty())
        throw ArgumentOutOfRangeException("index");
    T last = std::move(list.back());
    list.pop_back();
    return last;
}

// Removes the first occurrence of each item, in the order given.
template <typename T, typename Range> void RemoveList(std::vector<T>& list, const Range& items) {
    for (const auto& item : items) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end())
            list.erase(it);
    }
}

template <typename T> void RemoveListNoGarbage(std::vector<T>& list, const std::vector<T>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto it = std::find(list.begin(), list.end(), items[i]);
        if (it != list.end())
            list.erase(it);
    }
}

// Grows the list with default values; never shrinks it.
template <typename T> void Resize(std::vector<T>* list, int size) {
    if (list == nullptr)
        throw InvalidOperationException("List.Resize() - list is null.  Initialize it before use.");
    if (size > static_cast<int>(list->size()))
        list->resize(static_cast<std::size_t>(size));
}

// Appends items[start] to items[end] inclusive, backward when end < start.
template <typename T>
void AddItemsNoGarbage(std::vector<T>& list, const std::vector<T>& items, int start, int end) {
    int count = static_cast<int>(items.size());
    if (start < 0 || start >= count)
        throw ArgumentOutOfRangeException("start");
    if (end < 0 || end >= count)
        throw ArgumentOutOfRangeException("end");
    list.reserve(list.size() + static_cast<std::size_t>(std::abs(end - start) + 1));
    if (end >= start) {
        for (int i = start; i <= end; ++i)
            list.push_back(items[i]);
    } else {
        for (int i = start; i >= end; --i)
            list.push_back(items[i]);
    }
}

// The float value of a text setting, in the invariant culture.
template <typename Map> float GetFloat(const Map& config, const std::string& key) {
    auto it = config.find(key);
    if (it == config.end())
        throw KeyNotFoundException("The given key '" + key + "' was not present in the dictionary.");
    return Invariant::ParseFloat(it->second);
}

} // namespace tarvel2d::TarvelCollectionExtensions
