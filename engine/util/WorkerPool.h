#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvel2d {

// A few threads that run jobs in the order they were given. Jobs touch no node: what they make goes
// back to the main thread through a ConcurrentDelayedActions. Destruction drops the jobs not yet
// started and waits for the running ones.
class WorkerPool {
public:
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The cores this process may run on (its affinity where the system tells it), at least one.
    static int Cores();
    // The threads a pool should have on this machine: one fewer than the cores, at least one and at
    // most the limit.
    static int ThreadsFor(int limit);

    void Submit(std::function<void()> job);
    // Jobs queued or running.
    std::size_t Pending() const;
    // Blocks until no job is queued or running.
    void WaitIdle();
    int Threads() const { return static_cast<int>(threads_.size()); }

private:
    void Work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace tarvel2d
