#pragma once

#include <vector>

namespace tarvel2d {

// Walks a list from its last item to its first: MoveNext steps back and says whether an item is left.
template <typename T> class ReverseEnumerator {
public:
    explicit ReverseEnumerator(const std::vector<T>& list)
        : list_(&list), index_(static_cast<int>(list.size())) {}

    bool MoveNext() { return --index_ >= 0; }
    const T& Current() const { return (*list_)[index_]; }
    void Reset() { index_ = static_cast<int>(list_->size()); }

private:
    const std::vector<T>* list_;
    int index_;
};

} // namespace tarvel2d
