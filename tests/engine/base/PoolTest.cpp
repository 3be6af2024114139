/*
 * Tests Pool, ConcurrentDelayedActions and DisposableBase. Pool serves items from a free list and
 * falls back to a factory when the list is empty. Free calls Clean and pushes the item back, so
 * the next New returns the most recently freed one. ConcurrentDelayedActions collects actions
 * posted from any thread and runs them on Execute, while DisposableBase runs its Dispose(bool)
 * hook once.
 */
#include "engine/util/Pool.h"
#include "engine/util/ConcurrentDelayedActions.h"
#include "engine/util/DisposableBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

using namespace tarvel2d;

namespace {

// Clean resets value, so a nonzero value right after New means another holder still has the item.
struct Pooled : ICleanable {
    int value = 0;
    int cleans = 0;
    void Clean() override {
        value = 0;
        ++cleans;
    }
};

} // namespace

TEST(Pool, ReusesFreedItemsLastInFirstOutAndCleansThem) {
    int made = 0;
    Pool<Pooled> pool([&] {
        ++made;
        return std::make_unique<Pooled>();
    });
    Pooled* a = pool.New();
    Pooled* b = pool.New();
    EXPECT_NE(a, b);
    a->value = 5;
    pool.Free(a);
    pool.Free(b);
    EXPECT_EQ(a->value, 0);
    EXPECT_EQ(a->cleans, 1);
    // b was freed last, so it comes back first.
    EXPECT_EQ(pool.New(), b);
    EXPECT_EQ(pool.New(), a);
    EXPECT_EQ(made, 2);
    // With the free list empty, the factory runs a third time.
    EXPECT_NE(pool.New(), nullptr);
    EXPECT_EQ(made, 3);
}

TEST(Pool, ServesManyThreadsWithoutHandingOneItemOutTwice) {
    Pool<Pooled> pool;
    std::vector<std::thread> threads;
    std::atomic<bool> duplicate{false};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                Pooled* p = pool.New();
                if (p->value != 0)
                    duplicate = true;
                p->value = 1;
                pool.Free(p);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(duplicate);
    // Each thread holds at most one item at a time, so at most four can be free at the end.
    EXPECT_LE(pool.FreeCount(), 4u);
}

TEST(ConcurrentDelayedActions, RunsOnlyWhatWasQueuedWhenExecuteStarted) {
    ConcurrentDelayedActions queue;
    queue.Execute(); // empty: nothing happens
    std::vector<int> log;
    Action again;
    again = [&] {
        log.push_back(0);
        queue.Post(again); // posting itself must not stall the frame
    };
    queue.Post([&] { log.push_back(1); });
    queue.Post(again);
    queue.Post([&] { log.push_back(2); });
    queue.Execute();
    // Execute runs only what was queued when it began. The repost lands after that snapshot, so it
    // waits for the next Execute and is counted here.
    EXPECT_EQ(log, (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(queue.Count(), 1);
    queue.Execute();
    EXPECT_EQ(log, (std::vector<int>{1, 0, 2, 0}));
}

TEST(ConcurrentDelayedActions, DisposeDropsQueuedActionsUnrun) {
    ConcurrentDelayedActions queue;
    int calls = 0;
    queue.Post([&] { ++calls; });
    queue.Dispose();
    EXPECT_TRUE(queue.IsDisposed());
    queue.Execute();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(queue.Count(), 0);
}

TEST(ConcurrentDelayedActions, TakesPostsFromOtherThreads) {
    ConcurrentDelayedActions queue;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                queue.Post([&] { ++calls; });
        });
    for (auto& thread : threads)
        thread.join();
    queue.Execute();
    EXPECT_EQ(calls, 1000);
}

namespace {

struct Tracked : DisposableBase {
    std::vector<bool>* log;
    explicit Tracked(std::vector<bool>* l) : log(l) {}
    // DisposeOnDestruction calls the hook with false only when Dispose has not already run.
    ~Tracked() override { DisposeOnDestruction(); }
    using DisposableBase::Dispose;

protected:
    void Dispose(bool disposing) override { log->push_back(disposing); }
};

} // namespace

TEST(DisposableBase, RunsTheHookOnceWithTrueOrAtDestructionWithFalse) {
    std::vector<bool> log;
    {
        Tracked disposed(&log);
        disposed.Dispose();
        disposed.Dispose();
        EXPECT_TRUE(disposed.IsDisposed());
    }
    // Two Dispose calls plus the destructor leave a single entry, true.
    EXPECT_EQ(log, (std::vector<bool>{true}));
    log.clear();
    { Tracked dropped(&log); }
    EXPECT_EQ(log, (std::vector<bool>{false}));
}
