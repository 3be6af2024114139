/*
 * Post appends to the deque under the mutex. Execute reads the count first, then pops and runs one
 * action at a time with the lock released, so a running action can Post without blocking on the
 * mutex.
 */
#include "engine/util/ConcurrentDelayedActions.h"

namespace tarvel2d {

void ConcurrentDelayedActions::Post(Action action) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
}

void ConcurrentDelayedActions::Execute() {
    std::size_t pending;
    {
        std::lock_guard lock(mutex_);
        pending = queue_.size();
    }
    for (; pending > 0; --pending) {
        Action action;
        {
            std::lock_guard lock(mutex_);
            // A Dispose, including one made by a running action, may have emptied the queue since
            // the count was read.
            if (queue_.empty())
                return;
            action = std::move(queue_.front());
            queue_.pop_front();
        }
        action();
    }
}

int ConcurrentDelayedActions::Count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size());
}

void ConcurrentDelayedActions::Dispose(bool /*disposing*/) {
    std::lock_guard lock(mutex_);
    queue_.clear();
}

} // namespace tarvel2d
