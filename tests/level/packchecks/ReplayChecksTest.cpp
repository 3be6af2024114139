// The pack checks that replay, in each aspect-ratio bucket (the levels folder, named Pack/, and
// 16X9/ and 4X3/: each bucket's level and solution in a window of its shape): the level fits its
// bucket and its solution finishes there with the stars it earns on the 5:3 screen, every touch
// inside the window; with no input a level stays unfinished for a minute; with any one gesture of its
// solution left out it does not finish with all its stars, and (in a solution of up to six gestures)
// with any two of the gestures on the kinds its idea line names left out it does not finish at all;
// its solution still finishes with human slack (one gesture 12 frames early or late, every touch 15
// pixels off in each of four directions, every touch 3 frames early or late, at 1/45 s a frame); no
// object dims a HUD button at the start or for long while the solution plays; every hint finds the
// object it watches, in each of the three folders. A replay ends at the level's first fail. Each
// check has a table of the levels it still exempts by bucket, and why; an exempted level that passes
// fails its entry. The checks of the levels as a player meets them (a slipping player's replays
// chapter by chapter, the kinds of object an idea line names): PlayerChecksTest.cpp.

#include "tests/level/pack/LevelsDoc.h"
#include "tests/level/packchecks/IdeaKinds.h"
#include "tests/level/packchecks/PackChecks.h"

#include "engine/util/Log.h"

#include <iostream>

namespace lumbrix::test::pack {
namespace {

// Levels that finish by themselves within 60 s of level time.
const Exemptions NoInputExempt{
};

// Levels whose solution has a gesture they finish with all stars without, or a pair of the idea's
// gestures they finish without.
const Exemptions LeftOutExempt{
};

// Levels whose solution fails with a slip a player makes.
const Exemptions SlackExempt{
};

// Levels in which an object covers a HUD button (so it dims and wants a hold) at the start or for long.
const Exemptions CoveredButtonExempt{
};

// Levels with a hint that has nothing of its kind within reach (it then never hides on its cue).
const std::map<int, const char*> HintExempt{
};

constexpr float NoInputSeconds = 60.0f;
// A changed solution may take this much longer than the solution to finish.
constexpr float LaterBy = 15.0f;
constexpr int32_t GestureSlip = 12;
constexpr float AimSlip = 15.0f;
constexpr int32_t AllSlip = 3;
// A button covered longer than this in a row is felt as a dimmed button, not as something passing
// by (a falling object or the walking hero crosses a button in well under a second).
constexpr int32_t CoveredFrames = 90;
// Covered in this frame, the button is dim as the level comes up.
constexpr int32_t StartFrame = 1;

struct Solution {
    TouchSteps Steps;
    std::vector<Gesture> Gestures;
    CheckReplay Replay;
};

// Levels of up to this many gestures have every pair of their idea's gestures left out.
constexpr std::size_t PairGestures = 6;

// The indexes of the solution's gestures on an object of a kind the level's idea line names.
std::vector<std::size_t> IdeaGestures(const BucketFile& level, const Solution& solution) {
    const std::string source = ReadAll(PackSource(level.File));
    const std::set<std::string> classes = IdeaKindClasses(IdeaKindWords(DocIdea(source)));
    const std::map<std::string, std::string> items = ItemClasses(source);
    std::vector<std::size_t> idea;
    for (std::size_t g = 0; g < solution.Gestures.size(); ++g) {
        const std::vector<std::size_t>& steps = solution.Gestures[g].Steps;
        if (std::any_of(steps.begin(), steps.end(), [&](std::size_t i) {
                return classes.contains(OwnerClass(solution.Replay.StepOwners[i], items));
            }))
            idea.push_back(g);
    }
    return idea;
}

Solution SolutionOf(const BucketFile& level) {
    Solution solution;
    solution.Steps = LevelRun::LoadSolution(PackBuiltSolution(level.File, level.Bucket).string());
    solution.Gestures = GesturesOf(solution.Steps);
    solution.Replay = ReplaySteps(level, solution.Steps, 180.0f);
    return solution;
}

std::string Outcome(const CheckReplay& replay) {
    return replay.Finished ? "finishes at " + std::to_string(replay.Time).substr(0, 5) + " s with " +
                                 std::to_string(replay.Stars) + " stars"
                           : "does not finish";
}

class BucketCheck : public testing::TestWithParam<BucketFile> {};

TEST_P(BucketCheck, TheLevelFitsItsBucketAndItsSolutionFinishesThereInsideTheWindowWithItsStars) {
    const BucketFile level = GetParam();
    const bool ending = level.File == LevelTable::FinalLevelFile;
    const std::optional<int> stars = ending ? std::optional<int>(240) : std::nullopt;
    const PackReplay here = ReplayPackHere(level.File, 1.0f / 60.0f, stars, false, level.Bucket);
    ASSERT_EQ(here.Code, 0) << here.Err;
    EXPECT_NE(here.Out.find("size=1066.0000x" + std::to_string(static_cast<int>(BucketHeight(level.Bucket))) +
                            ".0000"),
              std::string::npos)
        << "the level is not the bucket's size";
    std::string outside;
    for (const std::string& line : here.Outside)
        outside += " " + line + ";";
    EXPECT_TRUE(outside.empty()) << "outside the shown area:" << outside;
    EXPECT_EQ(here.TouchesOutside, 0) << "touches outside the window";
    if (ending) {
        EXPECT_EQ(here.Done, "outro rose saved");
        return;
    }
    EXPECT_EQ(here.Done, "finish");
    if (!level.Bucket.empty()) {
        const PackReplay base = ReplayPackHere(level.File, 1.0f / 60.0f);
        EXPECT_EQ(here.Stars, base.Stars) << "the 5:3 screen's solution earns " << base.Stars;
    }
}

class NoInputCheck : public testing::TestWithParam<BucketFile> {};

TEST_P(NoInputCheck, TheLevelStaysUnfinishedForAMinuteWithoutATouch) {
    const BucketFile level = GetParam();
    const CheckReplay replay = ReplaySteps(level, {}, NoInputSeconds);
    ExpectAsTabled(NoInputExempt, level, replay.Finished ? " " + Outcome(replay) + " with no input" : "");
}

class LeftOutCheck : public testing::TestWithParam<BucketFile> {};

TEST_P(LeftOutCheck, NoGestureOfTheSolutionCanBeLeftOutForAllTheStarsNorAPairOfTheIdeasForAFinish) {
    const BucketFile level = GetParam();
    const Solution solution = SolutionOf(level);
    ASSERT_TRUE(solution.Replay.Finished) << "the solution does not finish level " << level.File;
    std::string failures;
    std::vector<bool> finishesWithout(solution.Gestures.size());
    for (std::size_t g = 0; g < solution.Gestures.size(); ++g) {
        const Gesture& gesture = solution.Gestures[g];
        const CheckReplay replay =
            ReplaySteps(level, WithoutGesture(solution.Steps, gesture), solution.Replay.Time + LaterBy);
        finishesWithout[g] = replay.Finished;
        if (replay.Finished && replay.Stars >= solution.Replay.Stars)
            failures += " without " + GestureName(solution.Steps, gesture) + " it " + Outcome(replay) + ";";
    }
    // Two steps of the idea left out together must not make a way round it either; a pair with a
    // gesture that is not needed alone (it earns a star) is no news.
    const std::vector<std::size_t> idea = IdeaGestures(level, solution);
    if (solution.Gestures.size() <= PairGestures) {
        for (std::size_t a = 0; a < idea.size(); ++a) {
            for (std::size_t b = a + 1; b < idea.size(); ++b) {
                if (finishesWithout[idea[a]] || finishesWithout[idea[b]])
                    continue;
                const Gesture& first = solution.Gestures[idea[a]];
                const Gesture& second = solution.Gestures[idea[b]];
                const CheckReplay replay = ReplaySteps(
                    level, WithoutGestures(solution.Steps, {&first, &second}), solution.Replay.Time + LaterBy);
                if (replay.Finished)
                    failures += " without " + GestureName(solution.Steps, first) + " and " +
                                GestureName(solution.Steps, second) + " it " + Outcome(replay) + ";";
            }
        }
    }
    ExpectAsTabled(LeftOutExempt, level, failures);
}

class SlackCheck : public testing::TestWithParam<BucketFile> {};

TEST_P(SlackCheck, TheSolutionStillFinishesWithAPlayersSlips) {
    const BucketFile level = GetParam();
    const Solution solution = SolutionOf(level);
    ASSERT_TRUE(solution.Replay.Finished) << "the solution does not finish level " << level.File;
    const float seconds = solution.Replay.Time + LaterBy;
    std::string failures;
    const auto expectFinish = [&](const TouchSteps& steps, const std::string& slip, float frameTime = 1.0f / 60.0f) {
        const CheckReplay replay = ReplaySteps(level, steps, seconds, frameTime);
        if (!replay.Finished)
            failures += " " + slip + ": it does not finish;";
    };
    for (std::size_t g = 0; g < solution.Gestures.size(); ++g) {
        for (const int32_t frames : {-GestureSlip, GestureSlip}) {
            TouchSteps steps = solution.Steps;
            const int32_t shift = ShiftGesture(steps, solution.Gestures, g, frames);
            if (shift != 0)
                expectFinish(steps, GestureName(solution.Steps, solution.Gestures[g]) + " moved " +
                                        std::to_string(shift) + " frames");
        }
    }
    for (const tarvel2d::Vector2 offset : {tarvel2d::Vector2(AimSlip, 0.0f), tarvel2d::Vector2(-AimSlip, 0.0f),
                                           tarvel2d::Vector2(0.0f, AimSlip), tarvel2d::Vector2(0.0f, -AimSlip)})
        expectFinish(Moved(solution.Steps, offset), "every touch moved (" + std::to_string(std::lround(offset.X)) +
                                                        ", " + std::to_string(std::lround(offset.Y)) + ") px");
    for (const int32_t frames : {-AllSlip, AllSlip})
        expectFinish(Shifted(solution.Steps, frames), "every touch moved " + std::to_string(frames) + " frames");
    expectFinish(solution.Steps, "at 1/45 s a frame", 1.0f / 45.0f);
    ExpectAsTabled(SlackExempt, level, failures);
}

// What a player would call a dimmed button: covered as the level comes up or for long.
std::string CoveredFailures(const std::vector<CoveredSpan>& spans) {
    std::string failures;
    for (const CoveredSpan& span : spans)
        if (span.From <= StartFrame || span.To - span.From > CoveredFrames)
            failures += " the " + span.Button + " button is covered from frame " + std::to_string(span.From) +
                        " to " + std::to_string(span.To) + ";";
    return failures;
}

TEST(CoveredButtonCheckTest, OnlyACoverAtTheStartOrLongerThanItsLimitFails) {
    const auto line = [](int32_t frame, const char* event) { return "frame " + std::to_string(frame) + ": " + event; };
    struct Case {
        const char* Name;
        std::vector<std::string> Events;
        int32_t Last;
        std::string Failures;
    };
    const std::vector<Case> cases{
        {"nothing covered", {line(1, "touch 1 begin free")}, 500, ""},
        {"a rope anchor at the start, all level", {line(1, "button pause covered")}, 500,
         " the pause button is covered from frame 1 to 500;"},
        {"something passing by", {line(40, "button restart covered"), line(100, "button restart uncovered")}, 500, ""},
        {"a cover just over the limit", {line(40, "button restart covered"), line(131, "button restart uncovered")}, 500,
         " the restart button is covered from frame 40 to 131;"},
        {"two buttons, each its own span",
         {line(10, "button pause covered"), line(20, "button restart covered"), line(30, "button pause uncovered")}, 200,
         " the restart button is covered from frame 20 to 200;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoveredFailures(CoveredSpans(c.Events, c.Last)), c.Failures) << c.Name;
}

class CoveredButtonCheck : public testing::TestWithParam<BucketFile> {};

TEST_P(CoveredButtonCheck, NoObjectDimsAHudButtonAtTheStartOrForLong) {
    const BucketFile level = GetParam();
    const Solution solution = SolutionOf(level);
    ASSERT_TRUE(solution.Replay.Finished) << "the solution does not finish level " << level.File;
    ExpectAsTabled(CoveredButtonExempt, level,
                   CoveredFailures(CoveredSpans(solution.Replay.Events, solution.Replay.Frame)));
}

// The warnings written while it is the log's factory.
class WarningLines : public tarvel2d::ILoggerFactory {
public:
    bool IsEnabled(const std::string&, tarvel2d::LogLevel level) const override {
        return level >= tarvel2d::LogLevel::Warning;
    }
    void Write(const tarvel2d::LogEntry& entry) override { Lines.push_back(entry.Message); }
    std::vector<std::string> Lines;
};

class HintCheck : public testing::TestWithParam<int> {};

TEST_P(HintCheck, EveryHintFindsTheObjectItWatchesInEachFolder) {
    const int file = GetParam();
    std::string failures;
    for (const std::string& bucket : PackBuckets()) {
        LevelRun::Options options;
        options.File = PackBuilt(file, bucket).string();
        options.BaseFolder = LUMBRIX_BUILD_DIR;
        options.Frames = 2;
        const auto window = LevelRun::BucketWindow(BucketName(bucket));
        options.Width = window->first;
        options.Height = window->second;
        std::ostringstream out;
        const std::shared_ptr<tarvel2d::ILoggerFactory> previous = tarvel2d::Log::Factory();
        auto warnings = std::make_shared<WarningLines>();
        tarvel2d::Log::SetFactory(warnings);
        LevelRun::Run(options, out);
        tarvel2d::Log::SetFactory(previous);
        for (const std::string& line : warnings->Lines)
            if (line.find("within reach") != std::string::npos)
                failures += " " + line + ";";
    }
    ExpectAsTabled(HintExempt, file, failures);
}

// The files whose source places a hint.
std::vector<int> HintFiles() {
    std::vector<int> files;
    for (const int file : ReplayChecksSkipped() ? std::vector<int>{} : PresentPackFiles())
        if (ReadAll(PackSource(file)).find("Hint\"") != std::string::npos)
            files.push_back(file);
    return files;
}

const auto LevelName = [](const testing::TestParamInfo<int>& info) { return "level" + std::to_string(info.param); };
const auto BucketLevelName = [](const testing::TestParamInfo<BucketFile>& info) {
    return "level" + std::to_string(info.param.File);
};

// Under the sanitizers the cases are not even listed: 1500 skipped cases would still cost CI a process
// start each.
std::vector<BucketFile> CheckedFiles(const std::string& bucket) {
    return ReplayChecksSkipped() ? std::vector<BucketFile>{} : InBucket(bucket, PuzzleFiles());
}

std::vector<BucketFile> FittedFiles(const std::string& bucket) {
    return ReplayChecksSkipped() ? std::vector<BucketFile>{} : InBucket(bucket, PresentPackFiles());
}

// The levels folder's cases keep the name Pack/ they had before the buckets.
#define LUMBRIX_BUCKET_CHECKS(prefix, bucket)                                                                    \
    INSTANTIATE_TEST_SUITE_P(prefix, BucketCheck, testing::ValuesIn(FittedFiles(bucket)), BucketLevelName);    \
    INSTANTIATE_TEST_SUITE_P(prefix, NoInputCheck, testing::ValuesIn(CheckedFiles(bucket)), BucketLevelName);  \
    INSTANTIATE_TEST_SUITE_P(prefix, LeftOutCheck, testing::ValuesIn(CheckedFiles(bucket)), BucketLevelName);  \
    INSTANTIATE_TEST_SUITE_P(prefix, SlackCheck, testing::ValuesIn(CheckedFiles(bucket)), BucketLevelName);    \
    INSTANTIATE_TEST_SUITE_P(prefix, CoveredButtonCheck, testing::ValuesIn(CheckedFiles(bucket)), BucketLevelName)

LUMBRIX_BUCKET_CHECKS(Pack, "");
LUMBRIX_BUCKET_CHECKS(16X9, "16X9");
LUMBRIX_BUCKET_CHECKS(4X3, "4X3");
INSTANTIATE_TEST_SUITE_P(Pack, HintCheck, testing::ValuesIn(HintFiles()), LevelName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BucketCheck);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NoInputCheck);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LeftOutCheck);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SlackCheck);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CoveredButtonCheck);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(HintCheck);

} // namespace
} // namespace lumbrix::test::pack
