/*
 * A fixed set of threads drains one first-in first-out queue under a single mutex. Submit pairs
 * each job with a shared TaskState that the worker finishes, waking that task's waiters on its own
 * condition variable; wake_ rouses workers, idle_ rouses WaitIdle, and running_ counts jobs taken
 * but not yet finished. Destruction sets stopping_, so workers leave after their current job, and
 * the queued jobs are finished as not run. A TaskState whose error nobody waited for hands it to
 * the process-wide handler when it is destroyed.
 */
#include "engine/util/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace tarvel2d {

namespace {

// Atomic because the last TaskState may be destroyed on any thread while another sets the handler.
std::atomic<WorkerPool::UnobservedHandler> unobserved{nullptr};

} // namespace

void WorkerPool::TaskState::Finish(bool ran, std::exception_ptr error) {
    {
        std::lock_guard lock(Mutex);
        // Written together under the lock so Wait never sees Done without the matching Ran and
        // Error.
        Done = true;
        Ran = ran;
        Error = std::move(error);
    }
    Finished.notify_all();
}

WorkerPool::TaskState::~TaskState() {
    if (!Error || Observed)
        return;
    if (UnobservedHandler handler = unobserved.load()) {
        try {
            handler(Error);
        } catch (...) {
            // The report of a lost error must not become one.
        }
    }
}

bool WorkerPool::Task::Wait() const {
    if (!state_)
        return false;
    std::unique_lock lock(state_->Mutex);
    state_->Finished.wait(lock, [this] { return state_->Done; });
    // Marks the error as seen so the destructor does not also pass it to the handler.
    state_->Observed = true;
    if (state_->Error)
        std::rethrow_exception(state_->Error);
    return state_->Ran;
}

bool WorkerPool::Task::Done() const {
    if (!state_)
        return true;
    std::lock_guard lock(state_->Mutex);
    return state_->Done;
}

void WorkerPool::SetUnobservedHandler(UnobservedHandler handler) {
    unobserved.store(handler);
}

WorkerPool::WorkerPool(int threads) {
    const int count = std::max(threads, 1);
    threads_.reserve(count);
    for (int i = 0; i < count; ++i)
        threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Queued jobs are taken out under the lock, so no worker can start them once stopping_ is
        // set; they are finished only after every thread has joined, and their Wait returns false.
        dropped.swap(jobs_);
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
    for (Job& job : dropped)
        job.State->Finish(false, nullptr);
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
    // 8 cores and limit 4 give 4; 8 cores and limit 16 give 7; one core, or a limit of 0, gives 1.
    return std::clamp(cores - 1, 1, std::max(limit, 1));
}

WorkerPool::Task WorkerPool::Submit(std::function<void()> job) {
    auto state = std::make_shared<TaskState>();
    bool queued = false;
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            jobs_.push_back({std::move(job), state});
            queued = true;
        }
    }
    if (queued)
        wake_.notify_one();
    else
        state->Finish(false, nullptr);
    return Task(state);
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
        // Stopping wins over a non-empty queue: whatever is left there belongs to the destructor.
        if (stopping_)
            return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Counted before the unlock, so Pending and WaitIdle never see a job that is neither
        // queued nor running.
        ++running_;
        lock.unlock();
        // What escapes a job is its task's; it must not take the thread down.
        std::exception_ptr error;
        try {
            job.Run();
        } catch (...) {
            error = std::current_exception();
        }
        // The callable and what it captured are destroyed before Finish, so they are gone by the
        // time a waiter wakes.
        job.Run = nullptr;
        job.State->Finish(true, std::move(error));
        // The last handle may go here: an error nobody will wait for is reported now.
        job.State.reset();
        lock.lock();
        --running_;
        if (jobs_.empty() && running_ == 0)
            idle_.notify_all();
    }
}

} // namespace tarvel2d
