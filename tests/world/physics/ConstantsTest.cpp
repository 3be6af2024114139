/*
 * Pins configuration constants and small helpers: palette colours and level counts, screen sizes
 * and the root-size setter, the Box2D defaults and how StepSettings resets from them, the
 * preloaded sound list and its groups, and Arrays::MaxItem's choice among scores. Two tests write
 * global state: the root size is saved and restored around its check, while StepSettings is left
 * reset from the default config.
 */
#include "config/Arrays.h"
#include "config/LumbrixConfig.h"
#include "config/LumbrixConstants.h"
#include "config/ScreenConstants.h"
#include "config/Sounds.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/StepSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace lumbrix {
namespace {

using tarvel2d::Color;
using tarvel2d::Vector2;

// The name is streamed into each failure message so a mismatch points at the colour, not at the
// loop.
TEST(Constants, PaletteAndCounts) {
    struct Case {
        const char* name;
        Color actual;
        Color expected;
    };
    const Case cases[] = {
        {"WhiteTailColor", LumbrixConstants::WhiteTailColor, {140, 140, 140, 255}},
        {"LightGray", LumbrixConstants::LightGray, {204, 204, 204, 255}},
        {"MiddleGray", LumbrixConstants::MiddleGray, {160, 160, 160, 255}},
        {"UiGray", LumbrixConstants::UiGray, {150, 150, 150, 255}},
        {"DarkBlue", LumbrixConstants::DarkBlue, {26, 70, 99, 255}},
        {"Violet", LumbrixConstants::Violet, {128, 108, 141, 255}},
        {"Green", LumbrixConstants::Green, {186, 251, 23, 255}},
        {"GreenSnotStart", LumbrixConstants::GreenSnotStart, {195, 255, 19, 255}},
        {"GreenSnotEnd", LumbrixConstants::GreenSnotEnd, {195, 255, 19, 255}},
        {"GreenTail", LumbrixConstants::GreenTail, {130, 175, 16, 178}},
        {"FlowerGreen", LumbrixConstants::FlowerGreen, {103, 158, 0, 255}},
        {"DarkGray", LumbrixConstants::DarkGray, {70, 70, 70, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
    EXPECT_EQ(LumbrixConstants::ChapterCount, 7);
    EXPECT_EQ(LumbrixConstants::LevelCount, 130);
}

TEST(Constants, ScreenSizesAndBackButton) {
    EXPECT_EQ(ScreenConstants::OsSizes::DesignSize, Vector2(960, 640));
    EXPECT_EQ(ScreenConstants::OsSizes::BaseSize, Vector2(800, 480));
    EXPECT_FLOAT_EQ(ScreenConstants::Scales::BaseScale, 0.75f);
    EXPECT_FLOAT_EQ(ScreenConstants::DesignScreenSize.X, 1280.0f);
    // The expected width equals 640 × 800 / 480, the base size's aspect ratio at the design
    // height, and the centre is half of the width and height.
    EXPECT_FLOAT_EQ(ScreenConstants::ScreenSize.X, 1066.6666f);
    EXPECT_FLOAT_EQ(ScreenConstants::ScreenSize.Y, 640.0f);
    EXPECT_FLOAT_EQ(ScreenConstants::ScreenCenter.X, 533.3333f);
    EXPECT_FLOAT_EQ(ScreenConstants::ScreenCenter.Y, 320.0f);

    // The root size is global, so the original is saved and restored to keep other tests seeing it
    // unchanged.
    const Vector2 saved = LumbrixConfig::RootSize();
    LumbrixConfig::SetRootSize({1137.7778f, 640.0f});
    EXPECT_EQ(LumbrixConfig::RootSize(), Vector2(1137.7778f, 640.0f));
    // The back button sits 60 in from the right and top of the root size.
    EXPECT_EQ(LumbrixConfig::BackButtonPosition(), LumbrixConfig::RootSize() - Vector2(60, 60));
    LumbrixConfig::SetRootSize(saved);
}

TEST(Constants, PhysicsDefaults) {
    const Box2DConfig& config = Box2DConfig::DefaultConfig();
    // Matching addresses show that DefaultConfig hands back the same instance on every call.
    EXPECT_EQ(&config, &Box2DConfig::DefaultConfig());
    EXPECT_EQ(config.VelocityIterations, 20);
    EXPECT_EQ(config.PositionIterations, 20);
    EXPECT_EQ(config.Scale, 0.03333334f);
    EXPECT_EQ(config.Friction, 1.0f);
    EXPECT_EQ(config.Gravity, Vector2(0, -10));
    EXPECT_EQ(config.Density, 0.3f);
    EXPECT_EQ(config.Restitution, 0.0f);

    // Starting from non-default values shows that Reset really overwrites them: both iteration
    // counts come from the config and continuous physics ends up off.
    StepSettings::Global() = {16, 20, true};
    StepSettings::Reset(config);
    EXPECT_EQ(StepSettings::Global().VelocityIterations, 20);
    EXPECT_EQ(StepSettings::Global().PositionIterations, 20);
    EXPECT_FALSE(StepSettings::Global().ContinuousPhysics);
}

TEST(Constants, SoundNames) {
    const std::vector<std::string>& all = Sounds::Preloaded();
    // The count is checked first so that a length mismatch fails plainly, before the whole list is
    // compared in order.
    ASSERT_EQ(all.size(), 48u);
    const std::vector<std::string> expected = {"angry2",
                                               "backgroundEyeHit0",
                                               "begin5",
                                               "bell",
                                               "bonus5",
                                               "bonus6",
                                               "bonus7",
                                               "boom0",
                                               "breathIn4",
                                               "click",
                                               "clip0",
                                               "clip1",
                                               "deathByFall1",
                                               "deathByFall2",
                                               "deathByFlowerOut10",
                                               "deathByFlowerOut4",
                                               "deathBySpikes4",
                                               "deathBySpikes5",
                                               "end",
                                               "explosion0",
                                               "explosion1",
                                               "fly",
                                               "landing1",
                                               "landing3",
                                               "laugh0",
                                               "laugh1",
                                               "laughl3",
                                               "leapOn1",
                                               "leapOn2",
                                               "leapOn3",
                                               "newClip",
                                               "newClip1",
                                               "perdelkaOut0",
                                               "perdelkaOutEmpty1",
                                               "murrelIsHoping",
                                               "murrelIsTrying",
                                               "rope2",
                                               "rope3",
                                               "rope5",
                                               "saddness",
                                               "sleeping0",
                                               "spring",
                                               "suspicious0",
                                               "suspicious1",
                                               "suspicious3",
                                               "teleport",
                                               "vysovuvannja",
                                               "introTarvel"};
    EXPECT_EQ(all, expected);
    EXPECT_EQ(Sounds::Intro(), "introTarvel");

    // Every group member is a preloaded sound.
    using Group = const std::vector<std::string>& (*)();
    const Group groups[] = {Sounds::Click,     Sounds::Sleeping,    Sounds::BackSnotTouch,
                            Sounds::Explosion, Sounds::DeathByFall, Sounds::DeathBySpikes,
                            Sounds::RopeJoin,  Sounds::LeapOn,      Sounds::LeapOff,
                            Sounds::Bonus};
    for (Group group : groups) {
        EXPECT_FALSE(group().empty());
        for (const std::string& name : group())
            EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name;
    }
    EXPECT_EQ(Sounds::LeapOff(), (std::vector<std::string>{"leapOn2", "leapOn3", "newClip1"}));
}

// MaxItem returns a pointer to the first item with the highest score, so {1, 3, 3} picks index 1.
// NaN scores are never picked, and a list holding only NaN and minus infinity picks nothing, as
// does an empty one, giving nullptr.
TEST(Constants, MaxItemTakesTheFirstOfTheHighestScores) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float minusInf = -std::numeric_limits<float>::infinity();
    struct Case {
        std::vector<float> scores;
        int expected; // index, or -1 for none
    };
    const Case cases[] = {
        {{1, 3, 3}, 1},      {{}, -1},          {{nan, nan}, -1}, {{minusInf, nan}, -1},
        {{nan, -5, nan}, 1}, {{-2, -1, -1}, 1},
    };
    for (const Case& c : cases) {
        // The items are the indices 0…n-1, so the returned pointer can be checked against the
        // address of the expected element.
        std::vector<int> items(c.scores.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i] = static_cast<int>(i);
        const int* best = Arrays::MaxItem(
            items, [](int item, const std::vector<float>& s) { return s[item]; }, c.scores);
        if (c.expected < 0)
            EXPECT_EQ(best, nullptr);
        else
            EXPECT_EQ(best, &items[c.expected]);
    }
}

} // namespace
} // namespace lumbrix
