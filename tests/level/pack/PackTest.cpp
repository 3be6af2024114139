// The level pack: each table file present so far is in the three folders, differs between them only
// in its height and background places, builds without a missing clip, and its solution completes it
// with a star within 180 s of level time at 1/60 and at 1/30 s a frame (replayed by levelrun's code
// in this process; the doc's writer starts the probe itself, four at a time).

#include "tests/level/pack/LevelsDoc.h"

#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <regex>
#include <set>

namespace lumbrix::test::pack {
namespace {

// The text with what a bucket may change taken out: the level's "height" and the places of its
// backgrounds.
std::string WithoutBucketParts(const std::string& text) {
    static const std::regex height(R"((<levelProperties [^>]*?)height="[^"]*")");
    std::string result = std::regex_replace(text, height, "$1height=\"\"");
    const std::size_t begin = result.find("<backgrounds");
    const std::size_t end = result.find("</backgrounds>");
    if (begin != std::string::npos && end != std::string::npos && begin < end) {
        static const std::regex position(R"(<position [^>]*/>)");
        result = result.substr(0, begin) +
                 std::regex_replace(result.substr(begin, end - begin), position, "<position/>") +
                 result.substr(end);
    }
    return result;
}

TEST(PackFiles, EveryTableLevelIsThereWithItsSolutionAndNothingElseBelowAThousand) {
    const std::vector<int> files = PackFiles();
    ASSERT_EQ(files.size(), 131u);
    const std::set<int> pack(files.begin(), files.end());
    int present = 0;
    std::string missing;
    for (int file : files) {
        if (!fs::exists(PackSource(file))) {
            missing += " " + std::to_string(file);
            continue;
        }
        ++present;
        EXPECT_TRUE(fs::exists(PackSolution(file))) << "level " << file << " has no solution";
    }
    // Nothing else below 1000 ships, and no solution is left without its level.
    const std::regex name(R"(level(\d+)(iPhone\.xml|\.touches))");
    for (const auto& entry : fs::directory_iterator(PackSource(0).parent_path())) {
        std::smatch match;
        const std::string file = entry.path().filename().string();
        if (!std::regex_match(file, match, name))
            continue;
        const int number = std::stoi(match[1]);
        if (number >= 1000)
            continue;
        EXPECT_TRUE(pack.contains(number)) << file << " is no level of the table";
        if (match[2] == ".touches") {
            EXPECT_TRUE(fs::exists(PackSource(number))) << file << " has no level";
        }
    }
    EXPECT_EQ(present, static_cast<int>(files.size())) << "levels of the table still missing:" << missing;
}

// One case for all levels: each case is a process of its own, whose start under the sanitizers costs
// more than reading three files.
TEST(PackFiles, EachIsInTheThreeFoldersWhichDifferOnlyInHeightAndBackgroundPlaces) {
    for (const int file : PresentPackFiles()) {
        SCOPED_TRACE("level " + std::to_string(file));
        std::string first;
        for (const char* bucket : {"", "16X9", "4X3"}) {
            SCOPED_TRACE(bucket);
            const fs::path built = PackBuilt(file, bucket);
            if (!fs::exists(built)) {
                ADD_FAILURE() << built << " is missing";
                continue;
            }
            const std::string text = WithoutBucketParts(ReadAll(built));
            if (first.empty())
                first = text;
            else
                EXPECT_EQ(text, first) << "the buckets differ beyond the height and the background places";
        }
    }
}

class PackLevel : public testing::TestWithParam<int> {};

TEST_P(PackLevel, ItsSolutionCompletesItWithAStarWithinThreeMinutesAtBothFrameTimesAsTheDocSays) {
    const int file = GetParam();
    const bool ending = file == LevelsMenu::FinalLevelFile;
    for (const bool atSixty : {true, false}) {
        const float frameTime = atSixty ? 1.0f / 60.0f : 1.0f / 30.0f;
        SCOPED_TRACE(frameTime);
        // The final level saves the rose over the progress of a player who has every star it needs.
        const PackReplay replay =
            ReplayPackHere(file, frameTime, ending ? std::optional<int>(240) : std::nullopt);
        ASSERT_EQ(replay.Code, 0) << replay.Err;
        EXPECT_EQ(replay.Err.find("Cannot find"), std::string::npos) << replay.Err;
        if (ending) {
            EXPECT_EQ(replay.Done, "outro rose saved") << replay.Out.substr(0, 4000);
        } else {
            EXPECT_EQ(replay.Done, "finish") << replay.Out.substr(0, 4000);
            EXPECT_GE(replay.Stars, 1);
        }
        EXPECT_LE(replay.Time, 180.0);
        if (atSixty) {
            EXPECT_EQ(DocRowInFile(file), DocRow(file, replay))
                << "docs/LEVELS.md is not current: scripts/levels-doc.sh writes it anew";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pack, PackLevel, testing::ValuesIn(PresentPackFiles()),
                         [](const testing::TestParamInfo<int>& info) {
                             return "level" + std::to_string(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PackLevel);

constexpr const char* LevelsDocHeader = R"(# The levels

Made by `scripts/levels-doc.sh` from the pack's sources (tools/levels/level<N>iPhone.xml), their
solutions (tools/levels/level<N>.touches) and the replays of the solutions by `build/levelrun` at
1/60 s a frame; `ctest -L level-pack` fails when a row is not current. Place is chapter-slot in the
level table; interactive objects are the items the player touches (ropes, plasticine, springs,
trampolines, suckers, drags, rotators, balloons); touches are the fingers the solution puts down;
time is the level time at the finish (169: at its outro); stars are the energies collected. The idea
is what the level teaches or tests, from the `<!-- idea: ... -->` comment of its source.

## How to add a pack level

1. Write `tools/levels/level<N>iPhone.xml` for a number N of the level table (see
   `LevelsMenu::LevelTable`; 169 is the final level; numbers from 1000 are other samples). Items and
   properties as in the other sources; one source serves the three aspect folders. A hint finds
   what it teaches among the items before it in the file, so list hints after their objects. A
   static body does not turn: slopes are plasticine or turned vertices, and hanging spikes take
   "rotationOffset" to be drawn turned.
2. Write its solution `tools/levels/level<N>.touches` beside it: one levelrun `--touch` value a line
   (`F:X,Y:begin|move|end[:finger]` in level pixels, y up, or `F:@id:phase`), frames of 1/60 s from
   the first frame in which the level takes touches; `#` comments and blank lines are skipped. Keep
   slack: wait for things to settle, hold fingers a few frames, aim at the middle of targets.
3. Build (`cmake --build <build> --target levelrun levels`) and check it in one command:
   `<build>/levelrun --until-done --frames 10800 --touches tools/levels/level<N>.touches
   <build>/Assets/Content/Levels/level<N>iPhone.xml | grep '^replay'` prints
   `replay finish frame=... time=... stars=...` (add `--frame-time 0.0333333` for 1/30 s, and
   `--tree`/`--watch @id` to see why not). The same lines after a line `coords level` in an
   `--input-script` replay it in `build/lumbrix --level <N>`.
4. Run `scripts/levels-doc.sh <build>` to write the row below, then `ctest --test-dir <build> -L
   level-pack`.

## The pack checks

`ctest -L level-packchecks` (tests/level/packchecks; replayed on an optimised build, as under the
sanitizers the replays take most of an hour) holds every level to six checks: with no input it stays
unfinished for 60 s of level time; with any one gesture of its solution (a finger from its begin to
its end) left out it does not finish with all its stars; its solution still finishes with a player's
slips (each gesture alone 12 frames early or late, kept a frame clear of its neighbours; every touch
15 pixels right, left, up or down; every touch 3 frames early or late; 1/45 s a frame); no solution
puts two fingers down at once; no object dims a HUD button (the covered-button guard) at the level's
start or for more than 1.5 s on end while its solution plays; and no two levels are near-copies by
`build/levelsim`'s likeness of their items (above 0.7: kinds and places as they are, mirrored, shifted,
or a half of one over the other). The chapters are held to their curve (below). A level that fails a
check is listed in that check's table with the reason, as a debt to pay off; a listed level that
passes fails its entry, so the tables only shrink.

## The pack

| place | file | idea | mechanics | interactive objects | solution touches | solution time (s) | stars |
|---|---|---|---|---|---|---|---|
)";

// Writes docs/LEVELS.md from the replays (scripts/levels-doc.sh runs it).
TEST(LevelsDoc, DISABLED_Write) {
    const std::vector<int> files = PresentPackFiles();
    std::vector<std::string> done(files.size());
    // Four replays at a time.
    for (std::size_t first = 0; first < files.size(); first += 4) {
        std::vector<std::future<std::string>> batch;
        for (std::size_t i = first; i < std::min(files.size(), first + 4); ++i) {
            const int file = files[i];
            batch.push_back(std::async(std::launch::async, [file] {
                const bool ending = file == LevelsMenu::FinalLevelFile;
                return DocRow(file, ReplayPack(file, 1.0f / 60.0f, ending ? "--stars 240" : ""));
            }));
        }
        for (std::size_t k = 0; k < batch.size(); ++k)
            done[first + k] = batch[k].get();
    }
    std::string text = LevelsDocHeader;
    for (const std::string& row : done)
        text += row + "\n";
    text += "\n" + DocChapterSection();
    std::ofstream(LevelsDocPath()) << text;
}

TEST(LevelsDoc, ListsExactlyThePackLevelsPresentInTableOrder) {
    EXPECT_EQ(DocFiles(), PresentPackFiles()) << "scripts/levels-doc.sh writes docs/LEVELS.md anew";
    EXPECT_EQ(DocChapterSectionInFile(), DocChapterSection()) << "scripts/levels-doc.sh writes docs/LEVELS.md anew";
}

TEST(LevelsDoc, EveryLevelSaysItsIdea) {
    for (const int file : PresentPackFiles())
        if (file != LevelsMenu::FinalLevelFile)
            EXPECT_FALSE(DocIdea(ReadAll(PackSource(file))).empty())
                << PackSource(file) << " has no <!-- idea: ... --> comment";
    EXPECT_EQ(DocIdea("<?xml?>\n<!-- Level 1 -->\n<!-- idea:  Drag the rope's end\n     onto the hero | twice. -->"),
              "Drag the rope's end onto the hero / twice.");
}

// The first level entered fresh: the rose's intro plays, and the solution starts when it gives
// touches back.
TEST(PackIntro, TheFirstLevelsSolutionCompletesItAfterTheIntro) {
    if (!fs::exists(PackSource(0)))
        GTEST_SKIP() << "level 0 is not in the pack yet";
    const PackReplay replay = ReplayPackHere(0, 1.0f / 60.0f, std::nullopt, true);
    ASSERT_EQ(replay.Code, 0) << replay.Err;
    EXPECT_NE(replay.Out.find("rose intro play begins"), std::string::npos);
    EXPECT_EQ(replay.Done, "finish") << replay.Out.substr(0, 4000);
    EXPECT_GE(replay.Stars, 1);
}

} // namespace
} // namespace lumbrix::test::pack
