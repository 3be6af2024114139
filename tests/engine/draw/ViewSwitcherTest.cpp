/*
 * Exercises the view switcher, which keeps the current view as its settled child. Without handlers
 * a switch swaps children at once. With a hide handler the old view stays until the handler calls
 * the completion function it was given; only then is the new view added and the show handler run.
 * The tests cover repeated switches while hides are pending, switching back to a view that is
 * still hiding, and completions that arrive after the switcher is destroyed.
 */
#include "engine/scene/ViewSwitcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace tarvel2d;

namespace {

// Three plain views and a switcher; Shows is true only while the view's parent is the switcher.
struct Views {
    std::shared_ptr<ViewSwitcher> switcher = std::make_shared<ViewSwitcher>();
    std::shared_ptr<Node> a = std::make_shared<Node>();
    std::shared_ptr<Node> b = std::make_shared<Node>();
    std::shared_ptr<Node> c = std::make_shared<Node>();

    bool Shows(const std::shared_ptr<Node>& view) const { return view->Parent() == switcher.get(); }
    int ChildCount() const { return switcher->Children().Count(); }
};

TEST(ViewSwitcherTest, WithoutHandlersSwitchesAtOnce) {
    Views v;
    std::vector<std::pair<Node*, bool>> beforeShow; // (view, already a child)
    // Records, for each view about to be shown, whether it already had a parent; the expectation
    // below shows the event fires before the view is added.
    v.switcher->BeforeShowEvent().AddListener(
        Callback<Node*>([&](Node* view) { beforeShow.emplace_back(view, view->Parent() != nullptr); }));

    v.switcher->SetCurrentView(v.a);
    v.switcher->SetCurrentView(v.b);
    EXPECT_FALSE(v.Shows(v.a));
    EXPECT_TRUE(v.Shows(v.b));
    // The shown view is placed on layer 0, and the view taken away has its interactions turned
    // off.
    EXPECT_EQ(v.b->Layer(), 0);
    EXPECT_EQ(v.ChildCount(), 1);
    EXPECT_FALSE(v.a->InteractionsEnabled());
    EXPECT_TRUE(v.b->InteractionsEnabled());
    EXPECT_THAT(beforeShow,
                testing::ElementsAre(std::make_pair(v.a.get(), false), std::make_pair(v.b.get(), false)));

    v.switcher->SetCurrentView(v.b); // the same view: nothing
    EXPECT_EQ(beforeShow.size(), 2u);
    // Null clears the switcher and leaves it with no children.
    v.switcher->SetCurrentView(nullptr);
    EXPECT_EQ(v.ChildCount(), 0);
}

TEST(ViewSwitcherTest, HandlersRunAroundTheSwitch) {
    Views v;
    std::vector<std::function<void()>> pendingHides;
    std::vector<Node*> shown;
    v.switcher->SetShowHandler([&](Node& view) { shown.push_back(&view); });
    // Hides are held here rather than completed, so the test decides when each one finishes.
    v.switcher->SetHideHandler([&](Node&, std::function<void()> hidden) { pendingHides.push_back(hidden); });

    v.switcher->SetCurrentView(v.a);
    v.switcher->SetCurrentView(v.b);
    EXPECT_TRUE(v.Shows(v.a)); // still hiding
    EXPECT_FALSE(v.Shows(v.b));
    ASSERT_EQ(pendingHides.size(), 1u);
    // Completing the hide removes a, and only then adds b and runs the show handler for it.
    pendingHides[0]();
    EXPECT_FALSE(v.Shows(v.a));
    EXPECT_TRUE(v.Shows(v.b));
    EXPECT_THAT(shown, testing::ElementsAre(v.a.get(), v.b.get()));
}

TEST(ViewSwitcherTest, SwitchWhileAHideIsPendingRemovesEveryHiddenView) {
    struct Case {
        const char* name;
        std::vector<int> completionOrder;
    };
    // Both completion orders must leave the same result.
    for (const Case& c : {Case{"in order", {0, 1}}, Case{"reversed", {1, 0}}}) {
        Views v;
        std::vector<std::function<void()>> pendingHides;
        int shows = 0;
        v.switcher->SetShowHandler([&](Node&) { ++shows; });
        v.switcher->SetHideHandler(
            [&](Node&, std::function<void()> hidden) { pendingHides.push_back(hidden); });

        v.switcher->SetCurrentView(v.a);
        v.switcher->SetCurrentView(v.b);
        // Two switches while a's hide is pending queue two hides, and b is never shown.
        v.switcher->SetCurrentView(v.c);
        ASSERT_EQ(pendingHides.size(), 2u) << c.name;
        for (int i : c.completionOrder) {
            pendingHides[i]();
        }
        EXPECT_FALSE(v.Shows(v.a)) << c.name;
        EXPECT_FALSE(v.Shows(v.b)) << c.name;
        EXPECT_TRUE(v.Shows(v.c)) << c.name;
        EXPECT_EQ(v.ChildCount(), 1) << c.name;
        EXPECT_EQ(shows, 2) << c.name; // a, then c once
    }
}

TEST(ViewSwitcherTest, SwitchingBackToAViewStillHidingKeepsIt) {
    Views v;
    std::vector<std::function<void()>> pendingHides;
    v.switcher->SetHideHandler([&](Node&, std::function<void()> hidden) { pendingHides.push_back(hidden); });
    v.switcher->SetCurrentView(v.a);
    v.switcher->SetCurrentView(v.b);
    // Switches back to a before its hide has completed.
    v.switcher->SetCurrentView(v.a);
    // After every pending hide completes, a must remain the single child, with its interactions
    // on.
    for (auto& hidden : pendingHides) {
        hidden();
    }
    EXPECT_TRUE(v.Shows(v.a));
    EXPECT_TRUE(v.a->InteractionsEnabled());
    EXPECT_EQ(v.ChildCount(), 1);
}

TEST(ViewSwitcherTest, HideFinishingAfterTheSwitcherIsGoneDoesNothing) {
    std::function<void()> pending;
    {
        Views v;
        // The completion function is kept past the end of this scope, when the switcher and the
        // views are destroyed.
        v.switcher->SetHideHandler([&](Node&, std::function<void()> hidden) { pending = hidden; });
        v.switcher->SetCurrentView(v.a);
        v.switcher->SetCurrentView(v.b);
    }
    ASSERT_TRUE(pending);
    // Calling it after the switcher is destroyed must not touch the switcher.
    pending();
}

} // namespace
