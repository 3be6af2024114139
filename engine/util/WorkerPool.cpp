#include "engine/util/WorkerPool.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace tarvel2d {

WorkerPool::WorkerPool(int threads) {
    const int count = std::max(threads, 1);
    threads_.reserve(count);
    for (int i = 0; i < count; ++i)
        threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

int WorkerPool::Cores() {
#ifdef __linux__
    // A process pinned to some cores (taskset, a container's quota of cpus) gets only those.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int WorkerPool::ThreadsFor(int limit) {
    const int cores = Cores();
    return std::clamp(cores - 1, 1, std::max(limit, 1));
}

void WorkerPool::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

std::size_t WorkerPool::Pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + running_;
}

void WorkerPool::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

void WorkerPool::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_)
            return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        ++running_;
        lock.unlock();
        // A job reports its own failures; one that escapes must not take the thread down.
        try {
            job();
        } catch (...) {
        }
        job = nullptr;
        lock.lock();
        --running_;
        if (jobs_.empty() && running_ == 0)
            idle_.notify_all();
    }
}

} // namespace tarvel2d
