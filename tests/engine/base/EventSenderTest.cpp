/*
 * Tests EventSender's dispatch rules. Listeners run in the order added, duplicates included, and a
 * dispatch works only on the listeners present when it starts. A nested send finishes before the
 * outer one goes on, and the enabled flag silences only plain listeners. A listener may also
 * destroy the sender mid-dispatch. A sender holds plain Action listeners and, when typed, Callback
 * listeners that take its argument.
 */
#include "engine/util/EventSender.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvel2d;

TEST(EventSender, CallsListenersInSubscriptionOrderWithDuplicates) {
    EventSender<> sender;
    std::vector<std::string> log;
    Action a = [&] { log.push_back("a"); };
    sender.AddListener(a);
    sender.AddListener([&] { log.push_back("b"); });
    // The same Action added twice is called twice, once for each entry.
    sender.AddListener(a);
    sender.SendEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));

    log.clear();
    sender.RemoveListener(a);             // the first of the two
    sender.RemoveListener(Action([] {})); // not there: ignored
    sender.SendEvent();
    // With the earlier a gone, b runs first, then the later a.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

TEST(EventSender, DisabledSendsNothingAndClearDropsAllListeners) {
    EventSender<> sender;
    int calls = 0;
    sender.AddListener([&] { ++calls; });
    sender.SetEnabled(false);
    sender.SendEvent();
    EXPECT_EQ(calls, 0);
    sender.SetEnabled(true);
    sender.SendEvent();
    EXPECT_EQ(calls, 1);
    sender.Clear();
    sender.SendEvent();
    EXPECT_EQ(calls, 1);
}

TEST(EventSender, ChangesDuringADispatchTakeEffectOnTheNextOne) {
    EventSender<> sender;
    std::vector<std::string> log;
    Action self;
    // This listener removes itself and adds a new one mid-dispatch; neither change touches the
    // dispatch in progress.
    self = [&] {
        log.push_back("self");
        sender.RemoveListener(self);
        sender.AddListener([&] { log.push_back("late"); });
    };
    Action removed = [&] { log.push_back("removed"); };
    sender.AddListener(self);
    // Removing a listener that has not run yet still lets it run in this dispatch, as the logged
    // "removed" shows.
    sender.AddListener([&] { sender.RemoveListener(removed); });
    sender.AddListener(removed);
    sender.SendEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"self", "removed"}));
    log.clear();
    sender.SendEvent();
    // On the next send, self and removed are gone and the remover finds nothing to remove, so only
    // "late" logs.
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

// A sender makes no room ahead, so listeners added during a dispatch move its lists many times.
TEST(EventSender, ListsThatGrowFromEmptyDuringADispatchKeepItAndTheOrder) {
    EventSender<int> sender;
    std::vector<int> log;
    constexpr int Added = 150;
    bool added = false;
    sender.AddListener(Callback<int>([&](int value) {
        log.push_back(-value);
        if (added)
            return;
        added = true;
        for (int i = 0; i < Added; ++i) {
            sender.AddListener(Action([&log, i] { log.push_back(i); }));
            sender.AddListener(Callback<int>([&log, i](int value) { log.push_back(1000 + i + value); }));
        }
    }));
    // After the one that adds, so the dispatch goes on past the lists' moves.
    sender.AddListener(Callback<int>([&](int value) { log.push_back(-100 - value); }));
    sender.SendObject(5);
    // None of the 300 listeners added during the send run in it; only the two present at its start
    // do.
    EXPECT_EQ(log, (std::vector<int>{-5, -105}));
    EXPECT_EQ(sender.ListenerCount(), Added);
    // The typed count is the 150 added plus the two original callbacks.
    EXPECT_EQ(sender.ObjectListenerCount(), Added + 2);

    log.clear();
    sender.SendEvent(); // the plain listeners, then the object ones with 0
    std::vector<int> expected;
    for (int i = 0; i < Added; ++i)
        expected.push_back(i);
    // The adding listener logs -0, that is 0, and returns because added is already set.
    expected.push_back(0);
    expected.push_back(-100);
    for (int i = 0; i < Added; ++i)
        expected.push_back(1000 + i);
    EXPECT_EQ(log, expected);
}

TEST(EventSender, AReentrantSendDoesNotDisturbTheOuterDispatch) {
    EventSender<> sender;
    std::vector<std::string> log;
    int depth = 0;
    sender.AddListener([&] {
        log.push_back("first" + std::to_string(depth));
        // depth++ lets only the first call send again. The inner dispatch runs all three listeners
        // before the outer one goes on with second and third.
        if (depth++ == 0)
            sender.SendEvent();
    });
    sender.AddListener([&] { log.push_back("second"); });
    sender.AddListener([&] { log.push_back("third"); });
    sender.SendEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"first0", "first1", "second", "third", "second", "third"}));
}

TEST(EventSender, TypedSenderCallsObjectListenersAndIgnoresEnabledForThem) {
    EventSender<int> sender;
    std::vector<std::string> log;
    sender.AddListener([&] { log.push_back("plain"); });
    Callback<int> typed = [&](int v) { log.push_back("typed" + std::to_string(v)); };
    sender.AddListener(typed);

    sender.SendObject(7);
    // SendObject reaches only the typed listeners, passing its argument.
    EXPECT_EQ(log, (std::vector<std::string>{"typed7"}));

    log.clear();
    sender.SendEvent();
    // SendEvent calls the plain listeners first, then the typed ones with 0.
    EXPECT_EQ(log, (std::vector<std::string>{"plain", "typed0"}));

    log.clear();
    sender.SetEnabled(false);
    sender.SendEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"typed0"}));

    log.clear();
    sender.RemoveListener(typed);
    sender.SendObject(3);
    EXPECT_TRUE(log.empty());

    sender.AddListener(typed);
    sender.Clear();
    // Clear empties both the plain and the typed lists.
    EXPECT_EQ(sender.ListenerCount(), 0);
    EXPECT_EQ(sender.ObjectListenerCount(), 0);
}

// A listener may destroy the object that owns the event (a screen closing itself): the dispatch
// ends there, at any nesting level, without touching the freed sender.
TEST(EventSender, AListenerThatDestroysTheSenderEndsTheDispatch) {
    for (bool nested : {false, true}) {
        auto sender = std::make_unique<EventSender<int>>();
        std::vector<std::string> log;
        int depth = 0;
        sender->AddListener(Callback<int>([&](int value) {
            log.push_back("first" + std::to_string(value));
            // In the nested run, the first call sends again with 1. That inner call, with depth
            // now 1, destroys the sender, and both dispatches stop there, so "second" never logs.
            if (nested && depth++ == 0) {
                sender->SendObject(1);
            } else {
                sender.reset();
            }
        }));
        sender->AddListener(
            Callback<int>([&](int value) { log.push_back("second" + std::to_string(value)); }));
        sender->SendObject(0);
        // reset() left the owning pointer null.
        EXPECT_EQ(sender, nullptr);
        EXPECT_EQ(log, nested ? (std::vector<std::string>{"first0", "first1"})
                              : std::vector<std::string>{"first0"});
    }
}
