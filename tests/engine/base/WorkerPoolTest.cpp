// The worker pool: jobs run off the main thread and hand their results back through the main
// thread's queue; WaitIdle returns once all have run; a pool going away drops jobs not started.
#include "engine/util/ConcurrentDelayedActions.h"
#include "engine/util/WorkerPool.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <atomic>
#include <chrono>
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
        EXPECT_GE(pool.Pending(), 5u);
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            release = true;
        });
    }
    releaser.join();
    EXPECT_EQ(ran.load(), 2); // the held job finished before the pool went; the waiting ones never ran
    EXPECT_GE(WorkerPool::ThreadsFor(2), 1);
    EXPECT_LE(WorkerPool::ThreadsFor(2), 2);
}
