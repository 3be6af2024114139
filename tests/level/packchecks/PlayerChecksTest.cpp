// The pack checks of the levels as a player meets them, in every folder a window can choose (the
// levels folder, named Pack/, and 16X9/ and 4X3/, each level and its solution in a window of the
// bucket's shape). Chapter by chapter (a case a chapter and bucket, as its median needs all its
// levels): every level's solution, played by the player who slips (Slips' player model: each gesture
// -20..+20 frames off and all its points one offset of up to 25 px, 40 seeds: twenty more than the
// model's own, so a level is judged on slips nobody tuned it to), finishes with a star in at least 34
// of the 40 replays, and the chapter's median level in at least 38. Level by level:
// the idea line names a kind of object a touch takes (IdeaKinds), and with every gesture of the
// solution on an object of those kinds left out the level stays unfinished. Each has a table of the
// levels (or chapters) it still exempts by bucket, one a line with its measured score; an exempted
// one that passes fails its case.

#include "tests/level/pack/LevelsDoc.h"
#include "tests/level/packchecks/IdeaKinds.h"
#include "tests/level/packchecks/PackChecks.h"

#include <iostream>

namespace lumbrix::test::pack {
namespace {

// Levels whose slipped replays finish with a star fewer than PlayerLeast times in SlipSeeds.
const Exemptions SlipsExempt{
};

// Chapters whose median level's slipped replays finish with a star fewer than ChapterLeast times in SlipSeeds.
const Exemptions SlipsChapterExempt{
};

// Levels whose idea line names no kind of object a touch takes, or that finish without the gestures
// on the kinds it names.
const Exemptions IdeaExempt{
};

constexpr int32_t SlipSeeds = 40;
constexpr int32_t PlayerLeast = 34;
constexpr int32_t ChapterLeast = 38;

// A chapter's levels in one bucket.
struct BucketChapter {
    std::string Bucket;
    int Chapter = 0;
};

void PrintTo(const BucketChapter& chapter, std::ostream* out) {
    *out << BucketName(chapter.Bucket) << " chapter" << chapter.Chapter;
}

// The chapter's files in the bucket.
std::vector<BucketFile> ChapterLevels(const BucketChapter& chapter) {
    std::vector<BucketFile> levels;
    for (const int file : LevelTable::Files()[static_cast<std::size_t>(chapter.Chapter)])
        if (file >= 0 && fs::exists(PackSource(file)))
            levels.push_back({chapter.Bucket, file});
    return levels;
}

TouchSteps SolutionSteps(const BucketFile& level) {
    return LevelRun::LoadSolution(PackBuiltSolution(level.File, level.Bucket).string());
}

std::string Seconds(float time) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(time));
    return text;
}

class SlipsCheck : public testing::TestWithParam<BucketChapter> {};

TEST_P(SlipsCheck, EveryLevelAndTheChaptersMedianLevelForgiveAPlayersSlips) {
    const BucketChapter chapter = GetParam();
    std::vector<int> counts;
    for (const BucketFile& level : ChapterLevels(chapter)) {
        const TouchSteps steps = SolutionSteps(level);
        const CheckReplay solution = ReplaySteps(level, steps, 180.0f);
        if (!solution.Finished) {
            ADD_FAILURE() << "the solution does not finish level " << level.File;
            continue;
        }
        const std::vector<Slips::Run> runs =
            SlippedReplays(level, steps, Slips::Model::Player, solution.Time + Slips::LaterBy, SlipSeeds);
        int32_t count = 0;
        std::string missed;
        for (const Slips::Run& run : runs) {
            count += run.Counts() ? 1 : 0;
            if (!run.Counts())
                missed += (missed.empty() ? "" : ", ") + std::to_string(run.Seed);
        }
        counts.push_back(count);
        // The scores are the figures a level's rework is judged by, passing or not.
        std::cout << "slips " << BucketName(level.Bucket) << " level " << level.File << ": " << count << "/"
                  << runs.size() << "\n";
        std::string failures;
        if (count < PlayerLeast)
            failures = " " + std::to_string(count) + "/" + std::to_string(runs.size()) +
                       " slipped replays finish with a star (not seeds " + missed + ");";
        ExpectAsTabled(SlipsExempt, level, failures);
    }
    const double median = DocMedian(counts);
    std::string failures;
    if (median < ChapterLeast)
        failures = " its median level finishes " + DocNumber(median) + "/" +
                   std::to_string(SlipSeeds) + " slipped replays with a star;";
    ExpectAsTabled(SlipsChapterExempt, chapter.Bucket, chapter.Chapter, failures, "chapter");
}

TEST(IdeaKindsTest, AnIdeaNamesTheKindsByWholeWordsAndTheLongerNameFirst) {
    struct Case {
        const char* Idea;
        std::vector<std::string> Words;
    };
    const std::vector<Case> cases{
        {"A rope's end dragged onto the hero joins them.", {"rope"}},
        {"Two strong Ropes hold the hero; Band and rope in turn.", {"rope", "band"}},
        {"Turning the wheel turns the spring on it.", {"spring", "wheel"}},
        {"a spring sucker's bar throws the hero off", {"spring sucker"}},
        {"two spring suckers and a spring", {"spring", "spring sucker"}},
        {"a springy bar bounces the hero; the ground rolls it", {}},
        {"What enters a teleport comes out of its twin.", {}},
        {"A bridge, a knob and a gate on rails.", {"rail", "knob"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IdeaKindWords(c.Idea), c.Words) << c.Idea;
    EXPECT_EQ(IdeaKindClasses({"spring sucker"}),
              (std::set<std::string>{"SpringSuckerBodyClip", "SuckerEndBodyClip"}));
}

TEST(IdeaKindsTest, AnOwnerNamedByItsIdIsTheClassOfThatItem) {
    const std::string source = R"(<config type="body" id="u1" clipType="SuckerBodyClip" Width="460"/>
        <config clipType="SnotBodyClip"
                id="rope"/>
        <config type="plasticine" clipType="PlasticineBodyClip"/>)";
    const std::map<std::string, std::string> items = ItemClasses(source);
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(OwnerClass("u1", items), "SuckerBodyClip");
    EXPECT_EQ(OwnerClass("rope", items), "SnotBodyClip");
    EXPECT_EQ(OwnerClass("SnotEye", items), "SnotEye");
}

class IdeaCheck : public testing::TestWithParam<BucketFile> {};

TEST_P(IdeaCheck, TheIdeaNamesAKindATouchTakesAndWithoutTouchesOnItTheLevelStaysUnfinished) {
    const BucketFile level = GetParam();
    const std::string source = ReadAll(PackSource(level.File));
    const std::string idea = DocIdea(source);
    const std::vector<std::string> words = IdeaKindWords(idea);
    std::string failures;
    if (words.empty()) {
        failures = " its idea line names no kind of object a touch takes (\"" + idea + "\");";
    } else {
        const TouchSteps steps = SolutionSteps(level);
        const CheckReplay solution = ReplaySteps(level, steps, 180.0f);
        ASSERT_TRUE(solution.Finished) << "the solution does not finish level " << level.File;
        const std::set<std::string> classes = IdeaKindClasses(words);
        const std::map<std::string, std::string> items = ItemClasses(source);
        std::set<std::size_t> left;
        std::string gestures;
        for (const Gesture& gesture : GesturesOf(steps)) {
            const bool on = std::any_of(gesture.Steps.begin(), gesture.Steps.end(), [&](std::size_t i) {
                return classes.contains(OwnerClass(solution.StepOwners[i], items));
            });
            if (!on)
                continue;
            left.insert(gesture.Steps.begin(), gesture.Steps.end());
            gestures += (gestures.empty() ? "" : ", ") + std::to_string(gesture.Begin);
        }
        TouchSteps kept;
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (!left.contains(i))
                kept.push_back(steps[i]);
        const CheckReplay replay = ReplaySteps(level, kept, solution.Time + Slips::LaterBy);
        std::string named;
        for (const std::string& word : words)
            named += (named.empty() ? "" : ", ") + word;
        if (replay.Finished)
            failures = " without its gestures on " + named + " (" +
                       (gestures.empty() ? "none" : "at frames " + gestures) + ") it finishes at " +
                       Seconds(replay.Time) + " s with " + std::to_string(replay.Stars) + " stars;";
    }
    ExpectAsTabled(IdeaExempt, level, failures);
}

// Under the sanitizers the cases are not even listed (see ReplayChecksSkipped).
std::vector<BucketChapter> Chapters(const std::string& bucket) {
    std::vector<BucketChapter> chapters;
    for (int chapter = 0; chapter < LevelTable::ChapterCount && !ReplayChecksSkipped(); ++chapter)
        chapters.push_back({bucket, chapter});
    return chapters;
}

std::vector<BucketFile> IdeaFiles(const std::string& bucket) {
    return ReplayChecksSkipped() ? std::vector<BucketFile>{} : InBucket(bucket, PuzzleFiles());
}

const auto ChapterName = [](const testing::TestParamInfo<BucketChapter>& info) {
    return "chapter" + std::to_string(info.param.Chapter);
};
const auto LevelName = [](const testing::TestParamInfo<BucketFile>& info) {
    return "level" + std::to_string(info.param.File);
};

// The levels folder's cases keep the name Pack/ they had before the buckets.
#define LUMBRIX_PLAYER_CHECKS(prefix, bucket)                                                             \
    INSTANTIATE_TEST_SUITE_P(prefix, SlipsCheck, testing::ValuesIn(Chapters(bucket)), ChapterName);      \
    INSTANTIATE_TEST_SUITE_P(prefix, IdeaCheck, testing::ValuesIn(IdeaFiles(bucket)), LevelName)

LUMBRIX_PLAYER_CHECKS(Pack, "");
LUMBRIX_PLAYER_CHECKS(16X9, "16X9");
LUMBRIX_PLAYER_CHECKS(4X3, "4X3");
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SlipsCheck);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(IdeaCheck);

} // namespace
} // namespace lumbrix::test::pack
