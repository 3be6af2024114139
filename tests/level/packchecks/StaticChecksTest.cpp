// The pack checks read from the files alone: no solution puts two fingers down at once (a desktop
// player has one pointer), no two levels are near-copies by their items (levelsim's likeness), and
// the chapters rise: no chapter's medians fall below the one before's, none after the first has more
// than half its one-touch levels, and each ends combining.
// Each has a table of the levels it still exempts, and why; an exempted level or pair that passes
// fails its entry.

#include "tests/level/pack/LevelsDoc.h"
#include "tests/level/packchecks/PackChecks.h"
#include "tools/levelsim/LevelLikeness.h"

#include <algorithm>
#include <functional>
#include <iostream>

namespace lumbrix::test::pack {
namespace {

// Solutions that need two fingers down at once.
const std::map<int, const char*> OnePointerExempt{
};

// Pairs (lower file first) above the likeness threshold, by bucket ("" the levels folder).
const std::map<std::string, std::map<std::pair<int, int>, const char*>> LikenessExempt{
};

// Above this two levels are near-copies: more than 7 in 10 of the larger layout's items (or half's)
// meet the other's. Every near-copy group found by playing scores above it, from 0.71 up. Below it
// lie levels of one chapter that share its furniture by design (a floor, the hero, three energies and
// an exit are six of a small level's eight items), at 0.6-0.7, and three pairs that play alike
// without being laid out alike (18/49/36, 153/139, 104/112 at 0.6-0.69): lower, the check would flag
// the furniture, not copies.
constexpr float LikenessThreshold = 0.7f;

TEST(OnePointerCheck, NoSolutionPutsTwoFingersDownAtOnce) {
    for (const int file : PuzzleFiles()) {
        const TouchSteps steps = LevelRun::LoadSolution(PackSolution(file).string());
        const std::vector<Gesture> gestures = GesturesOf(steps);
        std::string failures;
        for (const auto& [a, b] : OverlappingGestures(gestures))
            failures += " " + GestureName(steps, gestures[a]) + " is down with " + GestureName(steps, gestures[b]) + ";";
        ExpectAsTabled(OnePointerExempt, file, failures);
    }
}

TEST(LevelLikenessTest, CopiesMirroredShiftedOrHalvedScoreHighAndOtherLayoutsLow) {
    using Layout = LevelLikeness::Layout;
    // Eight items on the left of a level 1000 pixels wide.
    Layout base{"base", 1000.0f, {}};
    for (int i = 0; i < 8; ++i)
        base.Items.push_back({i == 0 ? "HeroBodyClip" : i < 4 ? "EnergyBodyClip" : "static polygon",
                              tarvel2d::Vector2(60.0f * static_cast<float>(i) + 20.0f, 30.0f * static_cast<float>(i % 3) + 100.0f)});
    const auto changed = [&](const std::function<void(LevelLikeness::Item&)>& change) {
        Layout layout = base;
        for (LevelLikeness::Item& item : layout.Items)
            change(item);
        return layout;
    };
    Layout doubled = base;
    for (const LevelLikeness::Item& item : base.Items)
        doubled.Items.push_back({item.Kind == "HeroBodyClip" ? "EndLevelBodyClip" : item.Kind, item.At + tarvel2d::Vector2(520.0f, 0.0f)});
    struct Case {
        const char* Name;
        Layout Other;
        float Least;
        float Most;
        const char* How;
    };
    const Case cases[] = {
        {"the same", base, 1.0f, 1.0f, "as is"},
        {"each item 30 px off", changed([](auto& item) { item.At.Y += 30.0f; }), 1.0f, 1.0f, "as is"},
        {"mirrored", changed([](auto& item) { item.At.X = 1000.0f - item.At.X; }), 1.0f, 1.0f, "mirrored"},
        {"shifted", changed([](auto& item) { item.At = item.At + tarvel2d::Vector2(300.0f, -120.0f); }), 1.0f, 1.0f,
         "shifted"},
        {"its left half is the other", doubled, 1.0f, 1.0f, "left half of B"},
        {"other kinds", changed([](auto& item) { item.Kind += " other"; }), 0.0f, 0.0f, ""},
        {"spread apart", changed([](auto& item) { item.At.X *= 1.6f; }), 0.0f, 0.5f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const LevelLikeness::Score score = LevelLikeness::Compare(base, c.Other);
        EXPECT_GE(score.Value, c.Least);
        EXPECT_LE(score.Value, c.Most);
        EXPECT_NE(score.How.find(c.How), std::string::npos) << score.How;
    }
}

// The levels as built for each folder, so what a layout adds (fills, a ceiling, moved items) is
// scored too.
class LikenessCheck : public testing::TestWithParam<std::string> {};

TEST_P(LikenessCheck, NoTwoLevelsAreNearCopiesByTheirItems) {
    const std::string bucket = GetParam();
    std::vector<int> files = PuzzleFiles();
    std::vector<LevelLikeness::Layout> layouts;
    for (const int file : files)
        layouts.push_back(LevelLikeness::Read(PackBuilt(file, bucket).string()));
    const auto exempted = LikenessExempt.find(bucket);
    const std::map<std::pair<int, int>, const char*> table =
        exempted == LikenessExempt.end() ? std::map<std::pair<int, int>, const char*>{} : exempted->second;
    std::map<std::pair<int, int>, const char*> unseen = table;
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            const LevelLikeness::Score score = LevelLikeness::Compare(layouts[i], layouts[j]);
            const std::pair<int, int> pair{std::min(files[i], files[j]), std::max(files[i], files[j])};
            const bool exempt = table.contains(pair);
            if (score.Value > LikenessThreshold) {
                unseen.erase(pair);
                if (exempt)
                    std::cout << "exempt: levels " << pair.first << " and " << pair.second << " ("
                              << table.at(pair) << "): " << score.Value << " " << score.How << "\n";
                else
                    ADD_FAILURE() << "levels " << files[i] << " (A) and " << files[j] << " (B) are alike "
                                  << score.Value << " (" << score.How << ") in " << BucketName(bucket);
            }
        }
    }
    for (const auto& [pair, why] : unseen)
        ADD_FAILURE() << "levels " << pair.first << " and " << pair.second << " are no longer alike in "
                      << BucketName(bucket) << ": take them off the table (\"" << why << "\")";
}

INSTANTIATE_TEST_SUITE_P(Pack, LikenessCheck, testing::ValuesIn(PackBuckets()),
                         [](const testing::TestParamInfo<std::string>& info) { return BucketName(info.param); });

} // namespace
} // namespace lumbrix::test::pack

namespace lumbrix::test::pack {
namespace {

// Chapters whose median of solution touches or of kinds of interactive object falls below the
// chapter before's.
const std::map<int, const char*> CurveExempt{
};

// Levels among a chapter's last five with fewer than three touches or two kinds of interactive object.
const std::map<int, const char*> LastFiveExempt{
};

std::size_t OneTouchLevels(const DocChapter& chapter) {
    return static_cast<std::size_t>(std::count(chapter.Touches.begin(), chapter.Touches.end(), 1));
}

TEST(CurveCheck, NoChapterIsEasierThanTheOneBeforeAndEachEndsCombining) {
    const std::vector<DocChapter> chapters = DocChapters();
    for (std::size_t c = 0; c < chapters.size(); ++c) {
        const DocChapter& chapter = chapters[c];
        std::string failures;
        if (c > 0) {
            // One touch is how the first chapter teaches; later ones keep such levels for rests.
            const std::size_t oneTouch = OneTouchLevels(chapter);
            if (oneTouch > OneTouchLevels(chapters[0]) / 2)
                failures += " " + std::to_string(oneTouch) + " one-touch levels, the first chapter " +
                            std::to_string(OneTouchLevels(chapters[0])) + ";";
            const DocChapter& before = chapters[c - 1];
            if (DocMedian(chapter.Touches) < DocMedian(before.Touches))
                failures += " median touches " + DocNumber(DocMedian(chapter.Touches)) + " after " +
                            DocNumber(DocMedian(before.Touches)) + ";";
            if (DocMedian(chapter.Kinds) < DocMedian(before.Kinds))
                failures += " median kinds " + DocNumber(DocMedian(chapter.Kinds)) + " after " +
                            DocNumber(DocMedian(before.Kinds)) + ";";
        }
        ExpectAsTabled(CurveExempt, chapter.Chapter, failures, "chapter");
        for (std::size_t i = chapter.Files.size() > 5 ? chapter.Files.size() - 5 : 0; i < chapter.Files.size(); ++i) {
            std::string short_;
            if (chapter.Touches[i] < 3)
                short_ += " " + std::to_string(chapter.Touches[i]) + " touches;";
            if (chapter.Kinds[i] < 2)
                short_ += " " + std::to_string(chapter.Kinds[i]) + " kind of interactive object;";
            ExpectAsTabled(LastFiveExempt, chapter.Files[i], short_);
        }
    }
}

} // namespace
} // namespace lumbrix::test::pack
