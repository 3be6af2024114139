#pragma once

#include "engine/util/Exceptions.h"
#include "engine/util/ICleanable.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarvel2d {

// Recycles objects last-in first-out. The pool owns every object it has made; New() lends one
// out and Free() gives it back, cleaned. Any thread may call New and Free.
template <typename T> class Pool {
public:
    using Activator = std::function<std::unique_ptr<T>()>;

    Pool() requires std::is_default_constructible_v<T> : Pool([] { return std::make_unique<T>(); }) {}

    explicit Pool(Activator activator) : activator_(std::move(activator)) {
        if (!activator_)
            throw ArgumentNullException("activator");
        free_.reserve(64);
    }

    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    T* New() {
        {
            std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                T* item = free_.back();
                free_.pop_back();
                return item;
            }
        }
        // The activator runs outside the lock; only the bookkeeping needs it.
        std::unique_ptr<T> made = activator_();
        T* item = made.get();
        std::lock_guard lock(mutex_);
        owned_.push_back(std::move(made));
        return item;
    }

    // Freeing an item twice is not detected; callers free each item once.
    void Free(T* item) {
        if (item == nullptr)
            throw ArgumentNullException("item");
        std::lock_guard lock(mutex_);
        if constexpr (std::is_base_of_v<ICleanable, T>) {
            static_cast<ICleanable*>(item)->Clean();
        } else if constexpr (std::is_polymorphic_v<T>) {
            if (auto* cleanable = dynamic_cast<ICleanable*>(item))
                cleanable->Clean();
        }
        free_.push_back(item);
    }

    std::size_t FreeCount() const {
        std::lock_guard lock(mutex_);
        return free_.size();
    }

private:
    Activator activator_;
    mutable std::mutex mutex_;
    std::vector<T*> free_;
    std::vector<std::unique_ptr<T>> owned_;
};

} // namespace tarvel2d
