/*
 * Tests Scheduler, which holds delayed actions and updatables and advances both in Update. Each
 * task's delay is counted down by dt. In each update, updatables run in the order added, then due
 * tasks run, most recently scheduled first. A task scheduled while due tasks run waits for the
 * next update. Cancel drops every waiting task of the given Action but spares any already due.
 */
#include "engine/util/Scheduler.h"
#include "engine/util/IRemovable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace tarvel2d;

namespace {

// Runs updates of dt until the log changes; returns the 1-based update it changed in, or 0.
int UpdateOfFirstRun(Scheduler& scheduler, const std::vector<std::string>& log, float dt, int maxUpdates) {
    for (int update = 1; update <= maxUpdates; ++update) {
        scheduler.Update(dt);
        if (!log.empty())
            return update;
    }
    return 0;
}

} // namespace

TEST(Scheduler, RunsATaskInTheFirstUpdateThatReachesItsDelay) {
    struct Case {
        float delay;
        float dt;
        int expectedUpdate;
    };
    const Case cases[] = {
        {0.0f, 0.04f, 1},  // never at once, always in the next update
        {-1.0f, 0.04f, 1}, // a negative delay behaves like 0
        {0.1f, 0.04f, 3},  // remaining 0.06, 0.02, then -0.02
        {0.04f, 0.04f, 1}, // reaching exactly 0 is due
        {0.5f, 0.0f, 0},   // time that does not pass never brings it due
    };
    for (const auto& c : cases) {
        Scheduler scheduler;
        std::vector<std::string> log;
        scheduler.Schedule([&] { log.push_back("ran"); }, c.delay);
        EXPECT_TRUE(log.empty()) << "delay " << c.delay;
        EXPECT_EQ(UpdateOfFirstRun(scheduler, log, c.dt, 10), c.expectedUpdate) << "delay " << c.delay;
        // A task runs once and is then gone, so later updates add nothing.
        EXPECT_EQ(log.size(), c.expectedUpdate == 0 ? 0u : 1u);
    }
}

TEST(Scheduler, TasksDueTogetherRunMostRecentlyScheduledFirst) {
    Scheduler scheduler;
    std::vector<std::string> log;
    scheduler.Schedule([&] { log.push_back("A"); }, 0.5f);
    scheduler.Schedule([&] { log.push_back("B"); }, 0.5f);
    scheduler.Schedule([&] { log.push_back("C"); }, 0.1f);
    scheduler.Update(1.0f);
    // C runs first because it was scheduled last, not because of its shorter delay. B and A, with
    // equal delays, also run in reverse order of scheduling.
    EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(scheduler.TaskCount(), 0);
}

TEST(Scheduler, ADueActionThatSchedulesWaitsForTheNextUpdate) {
    Scheduler scheduler;
    std::vector<std::string> log;
    scheduler.Schedule(
        [&] {
            log.push_back("first");
            scheduler.Schedule([&] { log.push_back("second"); }, 0.0f);
        },
        0.0f);
    scheduler.Update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    scheduler.Update(0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST(Scheduler, CancelRemovesEveryWaitingTaskOfTheSameCallbackOnly) {
    Scheduler scheduler;
    int calls = 0;
    Action counted = [&] { ++calls; };
    Action lookalike = [&] { ++calls; };
    scheduler.Schedule(counted, 0.1f);
    scheduler.Schedule(counted, 0.2f);
    scheduler.Schedule(lookalike, 0.1f);
    // Cancel matches the Action object it is given, so the lookalike with the same body stays
    // scheduled.
    scheduler.Cancel(counted);
    EXPECT_EQ(scheduler.TaskCount(), 1);
    scheduler.Update(1.0f);
    EXPECT_EQ(calls, 1);
}

TEST(Scheduler, CancelFromADueActionSparesActionsAlreadyDueButDropsWaitingOnes) {
    Scheduler scheduler;
    std::vector<std::string> log;
    Action other = [&] { log.push_back("other"); };
    scheduler.Schedule(other, 0.0f); // due in the same update
    scheduler.Schedule(other, 5.0f); // still waiting
    scheduler.Schedule(
        [&] {
            log.push_back("canceller");
            scheduler.Cancel(other);
        },
        0.0f);
    scheduler.Update(0.1f);
    // The already-due copy of other still runs after the canceller, while the copy with 5 seconds
    // left is dropped.
    EXPECT_EQ(log, (std::vector<std::string>{"canceller", "other"}));
    EXPECT_EQ(scheduler.TaskCount(), 0);
}

TEST(Scheduler, AThrowingActionDoesNotLeaveTheOthersToRunAgain) {
    Scheduler scheduler;
    int calls = 0;
    scheduler.Schedule([&] { ++calls; }, 0.0f);
    scheduler.Schedule([] { throw std::runtime_error("boom"); }, 0.0f);
    // The thrower was scheduled last, so it runs first. The other due task is discarded with it
    // and does not run in the next update.
    EXPECT_THROW(scheduler.Update(0.1f), std::runtime_error);
    scheduler.Update(0.1f);
    EXPECT_EQ(calls, 0);
}

namespace {

struct Ticker : IUpdatable, IRemovable {
    std::vector<std::string>* log;
    std::string name;
    bool remove = false;
    Ticker(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void Update(float) override { log->push_back(name); }
    bool ShouldRemove() const override { return remove; }
};

} // namespace

TEST(Scheduler, UpdatesItsUpdatablesInOrderAndDropsThoseThatAskBeforeTheTasks) {
    Scheduler scheduler;
    std::vector<std::string> log;
    auto a = std::make_shared<Ticker>(&log, "a");
    auto b = std::make_shared<Ticker>(&log, "b");
    scheduler.Add(a);
    scheduler.Add(b);
    scheduler.Schedule([&] { log.push_back("task"); }, 0.0f);
    scheduler.Update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "task"}));
    log.clear();
    // The update that sees the flag drops a without updating it, and clearing the flag afterwards
    // does not bring it back.
    a->remove = true;
    scheduler.Update(0.1f);
    a->remove = false;
    scheduler.Update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "b"}));
}
