// The sample levels played through: 1085 (the teleport pair and the blocks) and 1582 (the flower
// swallowing the hero, then the balloon that landed on it while it was shut).
#include "tests/objects/hazards/HazardFixture.h"

namespace lumbrix::test {
namespace {

// Loads the level, then steps it `frames` times, appending each batch of events after the earlier
// ones, so a smaller index in the result always means an earlier event, which the tests use to
// check order.
std::vector<std::string> PlaySample(int number, int frames) {
    LevelHarness::Options options;
    // For number 1085 this is the build folder followed by
    // /Assets/Content/Levels/level1085iPhone.xml.
    options.File = std::string(LUMBRIX_BUILD_DIR) + "/Assets/Content/Levels/level" + std::to_string(number) +
                   "iPhone.xml";
    options.BaseFolder = LUMBRIX_BUILD_DIR;
    LevelHarness harness(options);
    harness.Load();
    // Events raised while loading come first, ahead of those from the first step.
    std::vector<std::string> events = harness.TakeEvents();
    for (int i = 0; i < frames; ++i) {
        harness.Step();
        for (std::string& event : harness.TakeEvents())
            events.push_back(std::move(event));
    }
    return events;
}

// The place of the first event holding the text, or npos.
std::size_t Find(const std::vector<std::string>& events, const std::string& text) {
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].find(text) != std::string::npos)
            return i;
    return std::string::npos;
}

// Joins every event with a newline, so a failed assertion prints the whole log.
std::string Text(const std::vector<std::string>& events) {
    std::string all;
    for (const std::string& event : events)
        all += event + "\n";
    return all;
}

TEST(HazardSamples,
     TheHeroGoesThroughTheTeleportsAtTheCappedSpeedAndBreaksTheBlockBelowAsTheStoneBreaksAnother) {
    const std::vector<std::string> events = PlaySample(1085, 600);
    const std::size_t sent = Find(events, "teleport ta sent hero");
    // The received event must carry this exact velocity text, two decimals on each part, so a
    // different speed at the exit fails the search.
    const std::size_t received = Find(events, "teleport tb received hero velocity (0.00, -23.33)");
    const std::size_t b3 = Find(events, "block b3 broke by hero");
    ASSERT_NE(sent, std::string::npos) << Text(events);
    ASSERT_NE(received, std::string::npos) << Text(events);
    ASSERT_NE(b3, std::string::npos) << Text(events);
    EXPECT_LT(sent, received);
    EXPECT_LT(received, b3);
    const std::size_t b1 = Find(events, "block b1 broke impulse ");
    ASSERT_NE(b1, std::string::npos) << Text(events);
    // The impulse is the number after the last space of b1's event; it must exceed 7.
    EXPECT_GT(std::stof(events[b1].substr(events[b1].rfind(' ') + 1)), 7.0f);
    EXPECT_NE(Find(events, "stat STAT_BLOCKS_DESTROYED"), std::string::npos);
    // Not a single event may mention b2, neither a break nor anything else.
    EXPECT_EQ(Find(events, "block b2"), std::string::npos) << Text(events);
}

TEST(HazardSamples, TheFlowerSwallowsTheHeroThenTheBalloonAndSpitsOutTheirEyes) {
    const std::vector<std::string> events = PlaySample(1582, 900);
    const std::size_t hero = Find(events, "flower f1 ate hero");
    const std::size_t stat = Find(events, "stat STAT_FEED_MONSTER");
    const std::size_t heroEye = Find(events, "flower f1 dead eye 1.00");
    const std::size_t balloon = Find(events, "flower f1 ate balloon");
    const std::size_t balloonEye = Find(events, "flower f1 dead eye 0.70");
    // All five must be found before the order checks, because npos is the largest size_t and would
    // otherwise take part in the comparisons.
    for (const std::size_t at : {hero, stat, heroEye, balloon, balloonEye})
        ASSERT_NE(at, std::string::npos) << Text(events);
    EXPECT_LT(hero, heroEye);
    // The two eyes are told apart only by the scale written in the event, 1.00 against 0.70.
    EXPECT_LT(heroEye, balloon) << "the balloon waits on the shut flower until it opens";
    EXPECT_LT(balloon, balloonEye);
}

} // namespace
} // namespace lumbrix::test
