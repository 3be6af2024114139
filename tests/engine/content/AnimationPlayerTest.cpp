/*
 * Checks AnimationPlayer, the clock behind animated nodes: it advances a frame position by elapsed
 * seconds times 30 frames a second times speed, wraps or stops at the range limits, and raises an
 * end event per pass. A stub node supplies only the frame count, and for the sync test its current
 * frame, so every number observed comes from the player. Clock pairs the stub with a player and
 * counts end events.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/AnimationPlayer.h"

using namespace tarvel2d;

namespace {

// An animated node that is only a frame count; the player under test drives it.
class Frames : public IAnimatedNode {
public:
    explicit Frames(int total) : total_(total) {}
    bool Rewind() const override { return false; }
    void SetRewind(bool) override {}
    bool Repeat() const override { return true; }
    void SetRepeat(bool) override {}
    float Speed() const override { return 1; }
    void SetSpeed(float) override {}
    bool Stoped() const override { return false; }
    void SetStoped(bool) override {}
    float MaxFrame() const override { return 0; }
    int TotalFrames() const override { return total_; }
    float CurrentFrame() const override { return current; }
    void AddEndListener(AnimationEndListener) override {}
    void RemoveEndListener(const AnimationEndListener&) override {}
    void GotoAndPlay(float) override {}
    void GotoAndStop(float) override {}

    // Public so a test can set the frame a synced child reads from its parent.
    float current = 0;

private:
    int total_;
};

struct Clock {
    Frames node;
    AnimationPlayer player;
    int ends = 0;

    // false: the player is not synced to a parent and runs its own clock.
    explicit Clock(int total) : node(total), player(node, false, 30.0f) {
        player.EndEvent().AddListener([this] { ++ends; });
    }
    // Splits the time into equal updates so wrapping across several updates is exercised.
    void Run(float seconds, int steps) {
        for (int i = 0; i < steps; ++i)
            player.Update(seconds / steps);
    }
};

} // namespace

TEST(AnimationPlayer, RepeatWrapsAndRaisesTheEndOncePerPass) {
    Clock clock(10);
    // The last reachable frame sits just under the frame count, 10 - 0.0001.
    EXPECT_FLOAT_EQ(clock.player.MaxFrame(), 9.9999f);
    // 1/3 s at 30 frames a second is 10 frames, one full pass; rounding over ten steps leaves the
    // frame just past 0.
    clock.Run(1.0f / 3.0f, 10);
    EXPECT_GT(clock.player.CurrentFrame(), 0.0f);
    EXPECT_LT(clock.player.CurrentFrame(), 0.01f);
    EXPECT_EQ(clock.ends, 1);
    EXPECT_FALSE(clock.player.Stoped());
    // 20 more frames are two more passes, three ends in all.
    clock.Run(2.0f / 3.0f, 20);
    EXPECT_EQ(clock.ends, 3);
}

TEST(AnimationPlayer, WithoutRepeatItStopsOnTheLastFrame) {
    Clock clock(10);
    clock.player.SetRepeat(false);
    // 0.5 s is 15 frames, past the end; the frame holds at 9.9999 and the end fires only once.
    clock.Run(0.5f, 15);
    EXPECT_FLOAT_EQ(clock.player.CurrentFrame(), 9.9999f);
    EXPECT_TRUE(clock.player.Stoped());
    EXPECT_EQ(clock.ends, 1);
    clock.Run(0.5f, 15);
    EXPECT_FLOAT_EQ(clock.player.CurrentFrame(), 9.9999f);
    EXPECT_EQ(clock.ends, 1);
}

TEST(AnimationPlayer, RewindWrapsBackFromTheFirstFrame) {
    Clock clock(10);
    clock.player.SetRewind(true);
    // 0.01 s is 0.3 frames backwards from 0, wrapping down from 9.9999 and ending a pass.
    clock.player.Update(0.01f);
    EXPECT_NEAR(clock.player.CurrentFrame(), 9.9999f - 0.3f, 1e-4f);
    EXPECT_EQ(clock.ends, 1);

    Clock once(10);
    once.player.SetRewind(true);
    once.player.SetRepeat(false);
    once.player.SetCurrentFrame(2.0f);
    // 30 frames back from 2 without repeat stops at exactly 0.
    once.Run(1.0f, 30);
    EXPECT_EQ(once.player.CurrentFrame(), 0.0f);
    EXPECT_TRUE(once.player.Stoped());
    EXPECT_EQ(once.ends, 1);
}

TEST(AnimationPlayer, SpeedScalesTheClockAndStopedFreezesIt) {
    Clock clock(100);
    clock.player.SetSpeed(0.5f);
    // 1 s * 30 * 0.5 = 15 frames.
    clock.player.Update(1.0f);
    EXPECT_FLOAT_EQ(clock.player.CurrentFrame(), 15.0f);
    clock.player.SetStoped(true);
    clock.player.Update(1.0f);
    EXPECT_FLOAT_EQ(clock.player.CurrentFrame(), 15.0f);
}

TEST(AnimationPlayer, MinAndMaxFrameBoundTheLoop) {
    Clock clock(10);
    clock.player.SetMaxFrame(50.0f); // clamped to the frame count
    EXPECT_FLOAT_EQ(clock.player.MaxFrame(), 9.9999f);
    clock.player.SetCurrentFrame(8.0f);
    // A maximum below the current frame pulls the frame down to it.
    clock.player.SetMaxFrame(5.0f);
    EXPECT_FLOAT_EQ(clock.player.MaxFrame(), 4.9999f);
    EXPECT_FLOAT_EQ(clock.player.CurrentFrame(), 4.9999f);
    clock.player.SetMinFrame(2.0f);
    EXPECT_FLOAT_EQ(clock.player.MinFrame(), 2.0f);
    clock.player.SetCurrentFrame(6.0f); // wraps back above the minimum
    // The loop spans 4.9999 - 2 = 2.9999, so 6 wraps to 6 - 2.9999 = 3.0001.
    EXPECT_NEAR(clock.player.CurrentFrame(), 3.0001f, 1e-4f);
}

TEST(AnimationPlayer, MinimumOnTheLastFrameNeverRunsPastIt) {
    for (bool repeat : {true, false}) {
        Clock clock(10);
        clock.player.SetRepeat(repeat);
        // With the minimum at 9 the loop spans under one frame; 200 steps of 0.39 frames each must
        // stay between 9 and 10, repeating or not.
        clock.player.SetMinFrame(9.0f);
        EXPECT_LT(clock.player.MaxFrame(), 10.0f);
        for (int i = 0; i < 200; ++i) {
            clock.player.Update(0.013f);
            ASSERT_LT(static_cast<int>(clock.player.CurrentFrame()), 10) << "repeat " << repeat;
            ASSERT_GE(clock.player.CurrentFrame(), 9.0f);
        }
    }
}

TEST(AnimationPlayer, WrappingEndsForEmptyRangesAndHugeSteps) {
    // A maximum below the minimum leaves nothing to wrap in; the clock must still return.
    for (bool rewind : {false, true}) {
        Clock clock(10);
        clock.player.SetMinFrame(5.0f);
        clock.player.SetMaxFrame(3.0f);
        ASSERT_LT(clock.player.MaxFrame(), clock.player.MinFrame());
        clock.player.SetRewind(rewind);
        // The update must return even with nothing to wrap in; afterwards a frame below the
        // minimum is raised to it.
        clock.player.Update(1.0f);
        clock.player.SetCurrentFrame(1.0f);
        EXPECT_EQ(clock.player.CurrentFrame(), 5.0f);
    }

    struct Case {
        float Seconds;
        bool Rewind;
    };
    // Steps of 3e7 and 9e31 frames must land inside the range and raise the end only once, not
    // once per skipped pass.
    for (Case c : {Case{1e6f, false}, Case{1e6f, true}, Case{3e30f, false}, Case{3e30f, true}}) {
        Clock clock(10);
        clock.player.SetRewind(c.Rewind);
        clock.player.SetCurrentFrame(4.5f);
        clock.player.Update(c.Seconds);
        EXPECT_GE(clock.player.CurrentFrame(), 0.0f) << c.Seconds;
        EXPECT_LE(clock.player.CurrentFrame(), 9.9999f) << c.Seconds;
        EXPECT_EQ(clock.ends, 1);
    }
}

TEST(AnimationPlayer, FollowsAnAnimatedParentWhenSynced) {
    Frames parent(10);
    parent.current = 3.5f;
    Frames child(10);
    // true: synced, so while the lookup finds a parent the player copies its frame.
    AnimationPlayer player(child, true, 30.0f);
    player.SetParentLookup([&parent]() -> IAnimatedNode* { return &parent; });
    player.Update(0.1f);
    EXPECT_EQ(player.CurrentFrame(), 3.5f);
    // With no parent found it runs its own clock from where it was: 3.5 + 0.1 * 30 = 6.5.
    player.SetParentLookup([]() -> IAnimatedNode* { return nullptr; });
    player.Update(0.1f);
    EXPECT_FLOAT_EQ(player.CurrentFrame(), 6.5f);
}
