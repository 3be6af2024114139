// The sample levels 1030 and 1031 played through: the hero rolls down the slope through the three
// energies into the exit; the last level's exit does not shrink it.
#include "tests/objects/exits/ExitFixture.h"

#include "objects/exits/EndLastLevelBodyClip.h"
#include "objects/exits/EndLevelBodyClip.h"

namespace lumbrix::test {
namespace {

// Builds the path of a sample level under the build folder. For example, 1030 gives
// LUMBRIX_BUILD_DIR + "/Assets/Content/Levels/level1030iPhone.xml".
std::string SampleFile(int number) {
    return std::string(LUMBRIX_BUILD_DIR) + "/Assets/Content/Levels/level" + std::to_string(number) +
           "iPhone.xml";
}

class SampleLevelTest : public testing::TestWithParam<int> {};

TEST_P(SampleLevelTest, TheHeroRollsThroughTheThreeEnergiesIntoTheExitAndTheLevelFinishes) {
    LevelHarness::Options options;
    options.File = SampleFile(GetParam());
    options.BaseFolder = LUMBRIX_BUILD_DIR;
    LevelHarness harness(options);
    harness.Load();
    // The events from loading are kept, so the order checks below also see anything sent during
    // Load.
    std::vector<std::string> events = harness.TakeEvents();
    for (int i = 0; i < 900; ++i) {
        harness.Step();
        for (std::string& event : harness.TakeEvents())
            events.push_back(std::move(event));
    }
    // Each event ends with a newline, so a search for "Stars 1\n" matches only that whole line and
    // not a longer one such as "Stars 10".
    std::string all;
    for (const std::string& event : events)
        all += event + "\n";
    const std::size_t one = all.find("energy collected Stars 1\n");
    const std::size_t two = all.find("energy collected Stars 2\n");
    const std::size_t three = all.find("energy collected Stars 3\n");
    const std::size_t completed = all.find("exit completed\n");
    const std::size_t finish = all.find(": finish\n");
    // The finds must succeed before the ordering checks, because npos is the largest size_t value
    // and would make any ordering comparison meaningless.
    ASSERT_NE(one, std::string::npos) << all;
    ASSERT_NE(two, std::string::npos) << all;
    ASSERT_NE(three, std::string::npos) << all;
    ASSERT_NE(completed, std::string::npos) << all;
    ASSERT_NE(finish, std::string::npos) << all;
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    EXPECT_LT(three, completed);
    EXPECT_LT(completed, finish);
    EXPECT_EQ(harness.Level().Stars(), 3);

    std::shared_ptr<HeroBodyClip> hero = harness.Level().Registry().One<HeroBodyClip>();
    ASSERT_NE(hero, nullptr);
    // The cast is null when the level's exit is a plain EndLevelBodyClip. Only level 1031 is
    // expected to have the last-level kind.
    auto last = std::dynamic_pointer_cast<EndLastLevelBodyClip>(harness.Level().Registry().One<EndLevelBodyClip>());
    EXPECT_EQ(last != nullptr, GetParam() == 1031);
    if (last)
        EXPECT_GT(hero->Clip()->ScaleX(), 0.5f) << "the last level's exit does not shrink the hero";
    else
        EXPECT_NEAR(hero->Clip()->ScaleX(), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleLevelTest, testing::Values(1030, 1031));

} // namespace
} // namespace lumbrix::test
