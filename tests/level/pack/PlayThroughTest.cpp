// The player's road through the pack from an empty save folder: every level's solution in the order
// the game leads, its stars saved as the game saves them, each planet open when the road reaches it,
// chapter 4's last level on to the final level and its outro, then chapters 5 and 6.

#include "tests/level/pack/PackLevels.h"
#include "tests/level/pack/PackRoad.h"

#include <iostream>
#include <map>
#include <set>

namespace lumbrix::test::pack {
namespace {

// Small tables: chapters of two slots, thresholds that three stars a level reach exactly.
RoadRules SmallRoadRules() {
    RoadRules rules;
    rules.Chapters = {{0, 45}, {33, 13}, {18, 51}, {98, 105}, {149, 147}, {300, 301}, {188, 171}};
    rules.Thresholds = {0, 6, 12, 18, 24, 30};
    return rules;
}

TEST(PackRoadRules, TheRoadStopsAtTheFirstFailedMissingOrClosedStepAndOtherwiseEndsAfterChapterSix) {
    struct Case {
        const char* Name;
        // Stars a file earns (3 when not named); -1: its replay fails; a missing file.
        std::map<int, int> Stars;
        std::set<int> Missing;
        RoadEnd::Kind How;
        std::vector<int> Played;
        const char* Says;
    };
    const std::vector<int> all{0, 45, 33, 13, 18, 51, 98, 105, 149, 147, 169, 300, 301, 188, 171};
    const Case cases[] = {
        {"every level with three stars", {}, {}, RoadEnd::Kind::Complete, all, ""},
        {"one star short of planet 2",
         {{13, 2}},
         {},
         RoadEnd::Kind::Closed,
         {0, 45, 33, 13},
         "planet 2 is closed: it needs 12 stars, the road has 11"},
        {"one star short of planet 5 after the final level",
         {{147, 2}},
         {},
         RoadEnd::Kind::Closed,
         {0, 45, 33, 13, 18, 51, 98, 105, 149, 147, 169},
         "planet 5 is closed: it needs 30 stars, the road has 29"},
        {"a replay that does not finish",
         {{18, -1}},
         {},
         RoadEnd::Kind::Failed,
         {0, 45, 33, 13, 18},
         "level 18 (chapter 2, slot 0) was not done"},
        {"a missing level",
         {},
         {105},
         RoadEnd::Kind::Missing,
         {0, 45, 33, 13, 18, 51, 98},
         "level 105 (chapter 3, slot 1) is not in the pack yet"},
        {"a missing final level",
         {},
         {169},
         RoadEnd::Kind::Missing,
         {0, 45, 33, 13, 18, 51, 98, 105, 149, 147},
         "the final level 169 is not in the pack yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder saves;
        std::vector<std::pair<int, bool>> entered;
        std::vector<int> starsBefore;
        PackRoad road(
            SmallRoadRules(), saves.Path(), [&c](int file) { return !c.Missing.contains(file); },
            [&](int file, bool fresh, int stars) {
                entered.emplace_back(file, fresh);
                starsBefore.push_back(stars);
                const auto found = c.Stars.find(file);
                const int earned = found == c.Stars.end() ? 3 : found->second;
                return RoadPlay{earned >= 0, std::max(earned, 0), 20.0f, "unfinished"};
            });
        const RoadEnd end = road.Walk();
        EXPECT_EQ(end.How, c.How) << end.Message;
        EXPECT_EQ(end.Played, c.Played);
        EXPECT_NE(end.Message.find(c.Says), std::string::npos) << end.Message;
        // Only the first start enters fresh; each level sees the stars saved before it.
        ASSERT_FALSE(entered.empty());
        EXPECT_EQ(entered[0], std::make_pair(0, true));
        for (std::size_t i = 1; i < entered.size(); ++i)
            EXPECT_FALSE(entered[i].second);
        EXPECT_EQ(starsBefore[0], 0);
        if (c.How == RoadEnd::Kind::Complete) {
            EXPECT_EQ(starsBefore[10], 30) << "the final level sees chapters 0-4's stars";
            EXPECT_EQ(end.Stars, 42);
        }
    }
}

// The real road: the pack's levels and solutions, the game's table and thresholds. While the pack is
// incomplete it plays as far as the levels go and skips, naming the first missing level.
TEST(PackRoad, FromAnEmptySaveFolderEveryPlanetIsOpenWhenReachedAndTheRoseIsSaved) {
    TempFolder saves;
    RoadRules rules;
    rules.Chapters = LevelTable::LevelsList();
    rules.Thresholds = PlanetsSpinner::ChapterThresholds;
    PackRoad road(
        rules, saves.Path(), [](int file) { return fs::exists(PackSource(file)); },
        [](int file, bool fresh, int stars) {
            const bool ending = file == LevelTable::FinalLevelFile;
            // The final level reads the saved stars; the others start as the game enters them.
            const PackReplay replay =
                ReplayPackHere(file, 1.0f / 60.0f, ending ? std::optional<int>(stars) : std::nullopt, fresh);
            std::cout << "road: level " << file << (fresh ? " (fresh)" : "") << " with " << stars
                      << " stars saved: " << replay.Done << " stars=" << replay.Stars
                      << " time=" << replay.Time << "\n";
            const bool done =
                replay.Code == 0 && (ending ? replay.Done == "outro rose saved" : replay.Stars >= 1);
            return RoadPlay{done, replay.Stars, static_cast<float>(replay.Time),
                            replay.Done + " stars=" + std::to_string(replay.Stars) + " " + replay.Err};
        });
    const RoadEnd end = road.Walk();
    std::cout << "road: " << end.Played.size() << " levels played, " << end.Stars << " stars saved\n";
    ASSERT_EQ(end.How, RoadEnd::Kind::Complete) << end.Message << " (the road played " << end.Played.size()
                                                << " levels)";
    EXPECT_EQ(end.Played.size(), PackFiles().size());
}

} // namespace
} // namespace lumbrix::test::pack
