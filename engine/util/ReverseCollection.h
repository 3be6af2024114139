#pragma once

#include "engine/util/ReverseEnumerator.h"

#include <vector>

namespace tarvel2d {

// A list seen from its last item to its first; the list must outlive the view.
template <typename T> class ReverseCollection {
public:
    using const_iterator = typename std::vector<T>::const_reverse_iterator;

    explicit ReverseCollection(const std::vector<T>& list) : list_(&list) {}

    ReverseEnumerator<T> GetEnumerator() const { return ReverseEnumerator<T>(*list_); }

    const_iterator begin() const { return list_->rbegin(); }
    const_iterator end() const { return list_->rend(); }

private:
    const std::vector<T>* list_;
};

} // namespace tarvel2d
