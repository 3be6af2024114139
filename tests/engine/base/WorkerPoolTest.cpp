// The worker pool: jobs run off the main thread and hand their results back through the main
// thread's queue; WaitIdle returns once all have run; a pool going away drops jobs not started; a
// job's error reaches whoever waits for its task, and one nobody waits for the unobserved handler.
#include "engine/util/ConcurrentDelayedActions.h"
#include "engine/util/WorkerPool.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using tarvel2d::ConcurrentDelayedActions;
using tarvel2d::WorkerPool;

TEST(WorkerPoolTest, JobsRunOffTheMainThreadAndPostTheirResultsBack) {
    ConcurrentDelayedActions mainQueue;
    std::vector<int> results; // touched only on this thread
    const std::thread::id main = std::this_thread::get_id();
    std::atomic<int> offMain{0};
    {
        WorkerPool pool(2);
        EXPECT_EQ(pool.Threads(), 2);
        for (int i = 0; i < 20; ++i) {
            pool.Submit([&, i] {
                if (std::this_thread::get_id() != main)
                    ++offMain;
                mainQueue.Post([&results, i] { results.push_back(i * i); });
            });
        }
        pool.WaitIdle();
        EXPECT_EQ(pool.Pending(), 0u);
    }
    EXPECT_EQ(offMain.load(), 20);
    EXPECT_TRUE(results.empty()); // nothing ran on this thread before it asked
    mainQueue.Execute();
    ASSERT_EQ(results.size(), 20u);
    int sum = 0;
    for (int r : results)
        sum += r;
    EXPECT_EQ(sum, 2470);
}

TEST(WorkerPoolTest, AJobThatThrowsLeavesThePoolWorkingAndGoingDropsWhatWaits) {
    std::atomic<int> ran{0};
    std::atomic<bool> release{false};
    std::thread releaser;
    {
        WorkerPool pool(1);
        pool.Submit([] { throw std::runtime_error("bad job"); });
        pool.Submit([&] { ++ran; });
        pool.WaitIdle();
        EXPECT_EQ(ran.load(), 1);
        // One job holds the only thread; the rest wait and are dropped with the pool.
        std::atomic<bool> started{false};
        pool.Submit([&] {
            started = true;
            while (!release.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++ran;
        });
        while (!started.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int i = 0; i < 5; ++i)
            pool.Submit([&] { ran += 100; });
        EXPECT_EQ(pool.Pending(), 6u);
        // Released only once the pool, going, has taken the waiting jobs off its queue, however
        // long this thread is kept off the processor.
        releaser = std::thread([going = &pool, &release] {
            while (going->Pending() != 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            release = true;
        });
    }
    releaser.join();
    EXPECT_EQ(ran.load(), 2); // the held job finished before the pool went; the waiting ones never ran
    EXPECT_GE(WorkerPool::ThreadsFor(2), 1);
    EXPECT_LE(WorkerPool::ThreadsFor(2), 2);
}

namespace {

std::mutex reportedMutex;
std::vector<std::string> reported;

void Report(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::lock_guard lock(reportedMutex);
        reported.push_back(e.what());
    }
}

std::vector<std::string> Reported() {
    std::lock_guard lock(reportedMutex);
    return reported;
}

} // namespace

TEST(WorkerPoolTest, AJobsErrorReachesWhoWaitsAndOneNobodyWaitsForIsReportedOnce) {
    {
        std::lock_guard lock(reportedMutex); // a repeated run starts from nothing reported
        reported.clear();
    }
    WorkerPool::SetUnobservedHandler(&Report);
    {
        WorkerPool pool(2);
        // Waited for: thrown to the waiter, and never reported.
        WorkerPool::Task waited = pool.Submit([] { throw std::runtime_error("waited"); });
        try {
            waited.Wait();
            ADD_FAILURE() << "the job's error did not reach its waiter";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "waited");
        }
        EXPECT_TRUE(waited.Done());
        EXPECT_THROW(waited.Wait(), std::runtime_error) << "every wait sees it";
        EXPECT_TRUE(pool.Submit([] {}).Wait());

        // Let go at once: reported when the job has failed, before the pool is idle.
        pool.Submit([] { throw std::runtime_error("let go"); });
        pool.WaitIdle();
        EXPECT_EQ(Reported(), std::vector<std::string>{"let go"});

        // Held and never waited for: reported when the last handle goes.
        std::vector<WorkerPool::Task> held;
        held.push_back(pool.Submit([] { throw std::runtime_error("held"); }));
        held.push_back(held.back());
        pool.WaitIdle();
        EXPECT_EQ(Reported().size(), 1u);
        held.pop_back();
        EXPECT_EQ(Reported().size(), 1u);
        held.clear();
        EXPECT_EQ(Reported(), (std::vector<std::string>{"let go", "held"}));
    }

    // Dropped with its pool before it ran: done, not run, nothing to report. The one thread is held
    // until the pool, going, has taken the waiting job off its queue.
    auto pool = std::make_unique<WorkerPool>(1);
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    pool->Submit([&] {
        started = true;
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!started.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    WorkerPool::Task dropped = pool->Submit([] { throw std::runtime_error("never ran"); });
    EXPECT_FALSE(dropped.Done());
    EXPECT_EQ(pool->Pending(), 2u);
    std::thread releaser([going = pool.get(), &release] {
        while (going->Pending() != 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        release = true;
    });
    pool.reset();
    releaser.join();
    EXPECT_TRUE(dropped.Done());
    EXPECT_FALSE(dropped.Wait());
    WorkerPool::SetUnobservedHandler(nullptr);
    EXPECT_EQ(Reported().size(), 2u);
}
