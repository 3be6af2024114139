/*
 * Checks CosChanger, a value that swings along a cosine between a first and a second bound. Update
 * advances the phase by speed times seconds, and the value follows the phase.
 */
#include "engine/scene/effects/CosChanger.h"
#include "engine/util/Maths.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace tarvel2d;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

TEST(CosChangerTest, RunsFromFirstToSecondValue) {
    // With speed π and phase 0, 0.5 s reaches phase π/2 and the midpoint 3. Phase π reaches the
    // second value 4, and one more second returns to 2.
    CosChanger changer(2, 4, Pi, 0.0f);
    EXPECT_FLOAT_EQ(changer.Value(), 2.0f);
    changer.Update(0.5f);
    EXPECT_NEAR(changer.Value(), 3.0f, 1e-6f);
    changer.Update(0.5f);
    EXPECT_FLOAT_EQ(changer.Value(), 4.0f);
    changer.Update(1.0f);
    EXPECT_NEAR(changer.Value(), 2.0f, 1e-6f);
}

TEST(CosChangerTest, BoundsAndSpeedAreWritable) {
    CosChanger changer(0, 1, 1, 0.0f);
    changer.SetFirstValue(10);
    changer.SetSecondValue(20);
    changer.SetSpeed(Pi);
    changer.Update(1.0f);
    EXPECT_FLOAT_EQ(changer.Value(), 20.0f);
    // The static GetValue uses the same curve: phase π/2 between 10 and 20 gives the midpoint 15.
    EXPECT_FLOAT_EQ(CosChanger::GetValue(10, 20, Pi / 2), 15.0f);
}

// The speed itself is the bound, not speed x frame time.
TEST(CosChangerTest, IsMaxUsesTheSignedRemainder) {
    struct Case {
        float phase, speed;
        bool expected;
    };
    // The remainder of the phase over 2π keeps its sign and counts as max when it is below the
    // speed. That gives 0.05 and −0.05 as max, while 2π − 0.05 leaves about 6.23, which is not.
    for (const Case& c : {Case{2 * Pi + 0.05f, 0.1f, true}, Case{-0.05f, 0.1f, true},
                          Case{2 * Pi - 0.05f, 0.1f, false}, Case{0.5f, 0.1f, false}}) {
        CosChanger changer(0, 1, c.speed, c.phase);
        EXPECT_EQ(changer.IsMax(), c.expected) << c.phase;
    }
}

TEST(CosChangerTest, RandomPhaseStartsOnTheFirstHalfCycle) {
    // Seeding makes the random phases repeatable across runs.
    Maths::Seed(7);
    for (int i = 0; i < 200; ++i) {
        // Without a phase argument the constructor picks one in [0, π), so the value always lies
        // between the bounds.
        CosChanger changer(1, 5, 1);
        EXPECT_GE(changer.Phase(), 0.0f);
        EXPECT_LT(changer.Phase(), Pi);
        EXPECT_GE(changer.Value(), 1.0f);
        EXPECT_LE(changer.Value(), 5.0f);
    }
}

} // namespace
