/*
 * Tests the per-node Tweener: the values a tween writes at each ratio, completion actions,
 * returning objects to TweenPools, sequences, endless repeats, scheduled callbacks, and stopping
 * or cleaning from inside an update. The fixture gives each test a fresh node and that node's
 * tweener. Note builds a completion action that appends a label to the log, so order and count of
 * completions can be checked.
 */
#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/scene/Node.h"
#include "engine/tween/Cubic.h"
#include "engine/tween/RepeatForever.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenObject.h"
#include "engine/tween/TweenPools.h"
#include "engine/tween/Tweener.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumbrix::test {
namespace {

using namespace tarvel2d;

struct TweenerFixture : ::testing::Test {
    std::shared_ptr<Node> node = std::make_shared<Node>();
    Tweener& tweener = node->GetTweener();
    std::vector<std::string> log;

    std::function<void()> Note(std::string text) {
        // Captures the text by value, so the action stays valid after the call returns.
        return [this, text] { log.push_back(text); };
    }
};

TEST_F(TweenerFixture, ATweenWritesEachRatioAndEndsExactlyOnTheEndValue) {
    TweenObject& tween = tweener.Start(1.0f).Tween(NodeValues::X, 10.0f).OnComplete(Note("done"));
    // Read after Start has already taken this tween from the pool, so the later +1 counts only its
    // return.
    const auto freeBefore = TweenPools::TweenObjects().FreeCount();
    EXPECT_EQ(tweener.Count(), 1);

    // With a 1 s tween from 0 to 10 and 0.4 s per update, the elapsed time is 0.4, then 0.8, then
    // 1.2. The last is clamped to ratio 1, so the values are 4, 8 and exactly 10.
    const float expected[] = {4.0f, 8.0f, 10.0f};
    for (float x : expected) {
        EXPECT_TRUE(log.empty());
        tweener.Update(0.4f);
        EXPECT_FLOAT_EQ(node->X(), x);
    }
    EXPECT_EQ(log, std::vector<std::string>{"done"});
    EXPECT_EQ(tweener.Count(), 0);
    // Back in its pool, cleaned: the next tween reuses it.
    EXPECT_EQ(TweenPools::TweenObjects().FreeCount(), freeBefore + 1);
    EXPECT_EQ(&tweener.Start(1.0f), &tween);
    EXPECT_EQ(tween.SetterCount(), 0u);
}

TEST_F(TweenerFixture, AZeroLengthTweenCompletesAtOnceWithoutNaN) {
    // Zero and negative lengths both take the instant path, where a ratio of elapsed over duration
    // would otherwise divide by zero.
    for (float duration : {0.0f, -1.0f}) {
        // Resetting X to 3 each round makes the jump to 7 visible.
        node->SetX(3);
        tweener.Start(duration).Tween(NodeValues::X, 7.0f).OnComplete(Note("done"));
        tweener.Update(0); // the start-up step
        EXPECT_EQ(node->X(), 7.0f);
        EXPECT_FALSE(std::isnan(node->X()));
    }
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(tweener.Count(), 0);
}

TEST_F(TweenerFixture, ASequencePlaysStepsOneAfterAnotherWithoutCarryingTime) {
    // Two 0.5 s steps. The first update writes 0.4 / 0.5 of 10, which is 8. The second reaches 0.8
    // s, so step one ends on 10. The 0.3 s overshoot is dropped, so the third update is 0.4 s into
    // step two: 10 - 10 x 0.8 = 2.
    Sequence& sequence = tweener.StartSequence(0.5f).Tween(NodeValues::X, 10.0f).OnComplete(Note("first"));
    sequence.Add(0.5f).Tween(NodeValues::X, 0.0f).OnComplete(Note("second"));

    tweener.Update(0.4f);
    EXPECT_FLOAT_EQ(node->X(), 8.0f);
    tweener.Update(0.4f);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_FLOAT_EQ(node->X(), 10.0f);
    tweener.Update(0.4f);
    EXPECT_FLOAT_EQ(node->X(), 2.0f); // the second step started from scratch
    EXPECT_EQ(tweener.Count(), 1);
    tweener.Update(0.4f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(tweener.Count(), 0);
}

TEST_F(TweenerFixture, RepeatForeverLoopsAndRunsCompletionActionsOnlyInTheFirstCycle) {
    Sequence* loop = TweenPools::NewSequence(node.get());
    loop->Add(1.0f).Tween(NodeValues::X, 10.0f);
    loop->Add(1.0f).Tween(NodeValues::X, 0.0f).OnComplete(Note("cycle"));
    // Id 3 is what lets Stop find the repeater later.
    tweener.Start(TweenPools::NewRepeatForever(loop), 3);

    std::vector<float> xs;
    for (int i = 0; i < 8; ++i) {
        tweener.Update(0.5f);
        xs.push_back(node->X());
    }
    // Each 1 s step takes two 0.5 s updates, so one cycle reads 5, 10, 5, 0, and eight updates
    // give two full cycles.
    EXPECT_EQ(xs, (std::vector<float>{5, 10, 5, 0, 5, 10, 5, 0}));
    // The second cycle also ended, on the eighth update, yet nothing more was logged.
    EXPECT_EQ(log, std::vector<std::string>{"cycle"});

    tweener.Stop(3);
    EXPECT_EQ(tweener.Count(), 0);
}

TEST_F(TweenerFixture, ScheduleCallsBackWithTheNodeWhenTheDelayIsReached) {
    DisposableBase* received = nullptr;
    // The delay is reached only when the two 0.25 s updates add up to 0.5 s. The callback gets the
    // node as a DisposableBase pointer.
    TweeningExtensions::Schedule(*node, 0.5f, [&received](DisposableBase* target) { received = target; });
    tweener.Update(0.25f);
    EXPECT_EQ(received, nullptr);
    tweener.Update(0.25f);
    EXPECT_EQ(received, node.get());
}

TEST_F(TweenerFixture, ShortcutsTweenRotationScaleAndOpacity) {
    TweeningExtensions::RotateTo(*node, 1.0f, 2.0f, Cubic::EaseIn);
    TweeningExtensions::ScaleTo(*node, 1.0f, 3.0f);
    // Tagged with id 9, so it alone can be stopped below.
    TweeningExtensions::FadeTo(*node, 1.0f, 0.0f, 9);
    tweener.Update(0.5f);
    EXPECT_FLOAT_EQ(node->Rotation(), 0.25f); // 2 x 0.5^3
    // Half way from the default 1 to 3 is 2. Opacity likewise sits half way from 1 to 0.
    EXPECT_FLOAT_EQ(node->Scale(), 2.0f);
    EXPECT_FLOAT_EQ(node->OpacityFloat(), 0.5f);
    tweener.Stop(9);
    tweener.Update(0.5f);
    // Stopping id 9 freezes opacity at 0.5, while the untagged rotation still finishes on 2.
    EXPECT_FLOAT_EQ(node->OpacityFloat(), 0.5f);
    EXPECT_FLOAT_EQ(node->Rotation(), 2.0f);
}

TEST_F(TweenerFixture, TweensStartedDuringAnUpdateRunFromTheNextOne) {
    // The 0.1 s tween ends in the first update and starts a Y tween from its completion.
    tweener.Start(0.1f).OnComplete([this] { tweener.Start(1.0f).Tween(NodeValues::Y, 10.0f); });
    tweener.Update(0.1f);
    EXPECT_EQ(node->Y(), 0.0f);
    // The finished tween is gone and the new one is queued but has not run yet.
    EXPECT_EQ(tweener.Count(), 1);
    tweener.Update(0.5f);
    EXPECT_FLOAT_EQ(node->Y(), 5.0f);
}

TEST_F(TweenerFixture, LaterTweensOfTheSamePropertyWin) {
    tweener.Start(1.0f).Tween(NodeValues::X, 10.0f);
    tweener.Start(1.0f).Tween(NodeValues::X, 20.0f);
    // Both tweens read their start value on this first update, not at Start, and they run in start
    // order.
    tweener.Update(0.5f);
    // The second captured 5 (written by the first in the same update): 5 + (20 - 5) x 0.5.
    EXPECT_FLOAT_EQ(node->X(), 12.5f);
}

TEST_F(TweenerFixture, StopFromInsideAnUpdateFreesTheTweenWithoutItsActions) {
    // The 0.1 s tween completes first and stops id 7, which comes later in the same walk.
    tweener.Start(0.1f).OnComplete([this] { tweener.Stop(7); });
    tweener.Start(1.0f, 7).Tween(NodeValues::X, 10.0f).OnComplete(Note("stopped one ran"));
    const auto freeBefore = TweenPools::TweenObjects().FreeCount();

    EXPECT_NO_THROW(tweener.Update(0.1f));
    EXPECT_EQ(node->X(), 0.0f); // not updated after being stopped
    EXPECT_EQ(tweener.Count(), 0);
    // Both the finished tween and the stopped one were returned.
    EXPECT_EQ(TweenPools::TweenObjects().FreeCount(), freeBefore + 2);
    tweener.Update(1.0f);
    // A stopped tween's completion never runs, even after its full duration has passed.
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenerFixture, AStepThatStopsItselfIsFreedOnce) {
    // The first action stops the tween's own id, so the second action is never reached.
    tweener.Start(0.1f, 4).OnComplete([this] { tweener.Stop(4); }).OnComplete(Note("dropped"));
    const auto freeBefore = TweenPools::TweenObjects().FreeCount();
    tweener.Update(0.1f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(TweenPools::TweenObjects().FreeCount(), freeBefore + 1);
    // The freed object comes back exactly once.
    TweenObject& a = tweener.Start(1.0f);
    TweenObject& b = tweener.Start(1.0f);
    // Had the object been freed twice, it would sit in the pool twice and both Starts would return
    // it.
    EXPECT_NE(&a, &b);
}

TEST_F(TweenerFixture, CleanFromInsideAnUpdateFreesEarlierTweensButKeepsOnesStartedInTheWalk) {
    // Runs before the clean: 0.1 of its 1 s moves X to 1, then Clean drops it with its completion
    // unrun.
    tweener.Start(1.0f).Tween(NodeValues::X, 10.0f).OnComplete(Note("never"));
    tweener.Start(0.1f).OnComplete([this] {
        tweener.Clean();
        tweener.Start(1.0f).Tween(NodeValues::Y, 10.0f);
    });
    // Comes after the clean in the walk, so it is dropped before it ever writes ScaleX.
    tweener.Start(1.0f).Tween(NodeValues::ScaleX, 5.0f);

    tweener.Update(0.1f);
    EXPECT_FLOAT_EQ(node->X(), 1.0f);
    EXPECT_FLOAT_EQ(node->ScaleX(), 1.0f); // the walk stopped at the clean
    // Only the Y tween, started after the Clean, is left.
    EXPECT_EQ(tweener.Count(), 1);
    tweener.Update(0.5f);
    EXPECT_FLOAT_EQ(node->Y(), 5.0f);
    EXPECT_FLOAT_EQ(node->X(), 1.0f);
    EXPECT_TRUE(log.empty());
}

// Nothing goes back to its pool while it still runs: a completion that ends its own sequence or
// repeater and starts a fade must get a fresh tween, not the step that is still finishing.
TEST_F(TweenerFixture, ACompletionThatEndsItsTweenAndStartsAFadeLetsTheFadeRunItsFullSecond) {
    // The three ways a completion can end the tween it belongs to: clean everything, stop the
    // sequence by id 5, or stop the repeater by id 5.
    enum class End { CleanSequence, StopSequence, StopRepeater };
    for (End end : {End::CleanSequence, End::StopSequence, End::StopRepeater}) {
        log.clear();
        node->SetOpacityFloat(1.0f);
        auto completion = [this, end] {
            if (end == End::CleanSequence) {
                tweener.Clean();
            } else {
                tweener.Stop(5);
            }
            // The fade has no id, so Stop(5) cannot catch it. It goes from 1 to 0 over 1 s.
            TweeningExtensions::FadeTo(*node, 1.0f, 0.0f).OnComplete(Note("faded"));
        };
        if (end == End::StopRepeater) {
            Sequence* loop = TweenPools::NewSequence(node.get());
            loop->Add(0.25f).OnComplete(completion);
            tweener.Start(TweenPools::NewRepeatForever(loop), 5);
        } else {
            tweener.StartSequence(0.25f, 5).OnComplete(completion);
        }

        tweener.Update(0.25f); // the step completes and the fade is started
        // Each 0.25 s update takes 0.25 off the opacity, and the fade completes only on the
        // fourth.
        for (float opacity : {0.75f, 0.5f, 0.25f}) {
            tweener.Update(0.25f);
            // The case index is streamed into any failure message.
            EXPECT_FLOAT_EQ(node->OpacityFloat(), opacity) << static_cast<int>(end);
            EXPECT_TRUE(log.empty()) << static_cast<int>(end);
        }
        tweener.Update(0.25f);
        EXPECT_EQ(node->OpacityFloat(), 0.0f);
        EXPECT_EQ(log, std::vector<std::string>{"faded"}) << static_cast<int>(end);
        EXPECT_EQ(tweener.Count(), 0);
    }
}

TEST_F(TweenerFixture, ATweenKeepsATemporaryPropertyItWasGiven) {
    // The getter and setter are a temporary passed straight in, so the tween must keep its own
    // copy. Two half-second updates give 4 and then 8.
    tweener.Start(1.0f).Tween(
        GetSetValue<float>::Of<Node>([](Node& n) { return n.Y(); }, [](Node& n, float v) { n.SetY(v); }),
        8.0f);
    tweener.Update(0.5f);
    EXPECT_FLOAT_EQ(node->Y(), 4.0f);
    tweener.Update(0.5f);
    EXPECT_FLOAT_EQ(node->Y(), 8.0f);
}

TEST_F(TweenerFixture, MisuseFailsWithArgumentAndRangeErrors) {
    // An empty std::function is rejected at once rather than when the tween completes.
    EXPECT_THROW(tweener.Start(1.0f).OnComplete(std::function<void()>{}), ArgumentNullException);
    Sequence& empty = tweener.StartSequence();
    // LastTween on a sequence with no items fails on range.
    EXPECT_THROW(empty.LastTween(), ArgumentOutOfRangeException);
    empty.Add(TweenPools::NewSequence(node.get()));
    // When the last item is a nested sequence rather than a tween object, the downcast fails.
    EXPECT_THROW(empty.LastTween(), std::bad_cast);
}

TEST_F(TweenerFixture, OtherThreadsMayStartTweens) {
    // A second thread queues 100 tweens of 0.01 s while this thread runs updates.
    std::thread starter([this] {
        for (int i = 0; i < 100; ++i) {
            tweener.Start(0.01f).OnComplete(Note("x"));
        }
    });
    for (int i = 0; i < 50; ++i) {
        tweener.Update(0.01f);
    }
    starter.join();
    // One more update after the join finishes the tweens queued after the last loop update.
    tweener.Update(0.01f);
    // All 100 completions ran, so none was lost between the threads.
    EXPECT_EQ(log.size(), 100u);
}

} // namespace
} // namespace lumbrix::test
