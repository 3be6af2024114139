#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvel2d {

// A few threads that run jobs in the order they were given. Jobs touch no node: what they make goes
// back to the main thread through a ConcurrentDelayedActions. Destruction drops the jobs not yet
// started and waits for the running ones.
//
// An error that escapes a job reaches whoever waits for it through the job's Task. When every
// handle of a failed job's task is gone and none waited, the error goes to the unobserved handler
// (the program logs it), so it is never lost.
class WorkerPool {
    struct TaskState;

public:
    // One submitted job. Copies share it.
    class Task {
    public:
        Task() = default;
        // Blocks until the job has run, or was dropped with its pool (false); rethrows what escaped it.
        bool Wait() const;
        bool Done() const;

    private:
        friend class WorkerPool;
        explicit Task(std::shared_ptr<TaskState> state) : state_(std::move(state)) {}
        std::shared_ptr<TaskState> state_;
    };

    using UnobservedHandler = void (*)(const std::exception_ptr& error);

    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The cores this process may run on (its affinity where the system tells it), at least one.
    static int Cores();
    // The threads a pool should have on this machine: one fewer than the cores, at least one and at
    // most the limit.
    static int ThreadsFor(int limit);

    // Called, on whichever thread lets the last handle go, with each error of a job nobody waited
    // for; none (the start) drops them. Process-wide.
    static void SetUnobservedHandler(UnobservedHandler handler);

    // A pool being destroyed takes no more jobs: the task is then done at once without running.
    Task Submit(std::function<void()> job);
    // Jobs queued or running.
    std::size_t Pending() const;
    // Blocks until no job is queued or running. Errors stay with the jobs' tasks.
    void WaitIdle();
    int Threads() const { return static_cast<int>(threads_.size()); }

private:
    struct TaskState {
        std::mutex Mutex;
        std::condition_variable Finished;
        bool Done = false;
        bool Ran = false;
        bool Observed = false;
        std::exception_ptr Error;

        void Finish(bool ran, std::exception_ptr error);
        ~TaskState();
    };
    struct Job {
        std::function<void()> Run;
        std::shared_ptr<TaskState> State;
    };

    void Work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace tarvel2d
