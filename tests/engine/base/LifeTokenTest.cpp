#include "engine/util/LifeToken.h"
#include "engine/util/Callback.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace tarvel2d;

namespace {

struct Owner : std::enable_shared_from_this<Owner> {
    std::vector<std::string> calls;
    LifeToken alive;
};

} // namespace

TEST(LifeToken, RunsWhileTheOwnerLivesAndAfterItGoesReturnsTheDefault) {
    // The owner goes either by its destructor or by dropping the token first, as destructors do.
    struct Case {
        const char* name;
        bool destroy;
    };
    for (const Case& c : {Case{"dropped", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_unique<Owner>();
        Owner* o = owner.get();
        std::function<void(std::string, int)> record =
            o->alive.Guard([o](std::string word, int n) { o->calls.push_back(word + std::to_string(n)); });
        // Callback checks that what it wraps takes its arguments: the guard keeps the signature.
        Callback<std::unique_ptr<int>> moveOnly =
            o->alive.Guard([o](std::unique_ptr<int> n) { o->calls.push_back("moved" + std::to_string(*n)); });
        std::function<std::shared_ptr<int>()> make = o->alive.Guard([] { return std::make_shared<int>(7); });
        std::function<bool(int)> even = o->alive.Guard([](int n) { return n % 2 == 0; });
        std::function<int()> count = o->alive.Guard([o] { return static_cast<int>(o->calls.size()) + 1; });
        const LifeToken::Watcher watcher = o->alive.Watch();

        record("a", 1);
        moveOnly(std::make_unique<int>(2));
        EXPECT_EQ(o->calls, (std::vector<std::string>{"a1", "moved2"}));
        ASSERT_NE(make(), nullptr);
        EXPECT_EQ(*make(), 7);
        EXPECT_TRUE(even(4));
        EXPECT_EQ(count(), 3);
        EXPECT_TRUE(watcher.Alive());

        if (c.destroy) {
            owner.reset();
        } else {
            o->alive.Drop();
            // Wrapped after the drop: silent from the start.
            std::function<int()> late = o->alive.Guard([] { return 5; });
            EXPECT_EQ(late(), 0);
        }
        // The calls below would touch a destroyed owner if they ran: the sanitizers would say so.
        record("b", 2);
        moveOnly(std::make_unique<int>(3));
        EXPECT_EQ(make(), nullptr);
        EXPECT_FALSE(even(4));
        EXPECT_EQ(count(), 0);
        EXPECT_FALSE(watcher.Alive());
        if (!c.destroy)
            EXPECT_EQ(o->calls, (std::vector<std::string>{"a1", "moved2"}));
    }
}

TEST(LifeToken, GuardHoldingKeepsTheOwnerThroughACallThatLetsItGo) {
    auto owner = std::make_shared<Owner>();
    Owner* o = owner.get();
    std::weak_ptr<Owner> seen = owner;
    std::optional<long> heldDuring;
    Action release = o->alive.GuardHolding(o, [&, o] {
        owner.reset();
        heldDuring = seen.use_count();
        o->calls.push_back("after release");
    });
    release();
    EXPECT_EQ(heldDuring, 1);
    EXPECT_TRUE(seen.expired());
    // Gone now: the guard does not run again.
    release();
    EXPECT_EQ(heldDuring, 1);

    // Not shared yet (a guard made in a constructor): the call runs, with nothing to hold.
    Owner unshared;
    int runs = 0;
    Action plain = unshared.alive.GuardHolding(&unshared, [&runs] { ++runs; });
    plain();
    EXPECT_EQ(runs, 1);
}
