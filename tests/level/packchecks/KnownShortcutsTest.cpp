// The pack check that replays the short cuts once found in the pack, in every folder a window can
// choose (the levels folder, named Pack/, and 16X9/ and 4X3/; one case a folder): each is a play its
// level's solution does not contain that once finished the level, and none may finish it again, with
// any stars. The search beside it (ShortcutChecksTest) tries single ground pulls everywhere; this
// table holds plays of any kind, each found once, so a later change to a level cannot bring one back.
// A play is written as a solution is (levelrun --touch lines in the 5:3 source's level pixels, frames
// of 1/60 s) and laid out for the folder as the build lays out the level's solution.

#include "tests/level/packchecks/IdeaKinds.h"
#include "tests/level/packchecks/PackChecks.h"

#include "tools/levelbuckets/BucketTable.h"
#include "tools/levelbuckets/LevelItem.h"

#include <pugixml.hpp>

#include <iostream>
#include <set>

namespace lumbrix::test::pack {
namespace {

struct KnownShortcut {
    int Level = 0;
    // What the play does, for the failure's line.
    std::string What;
    // The class (or the start of it) of what the play's first finger must take: a play that no
    // longer takes it plays nothing of the short cut and would pass for nothing.
    std::string Takes;
    std::string Touches;
    // When the short cut lies in a later gesture, the class (or its start) that gesture's finger must
    // take, in one of the gestures after the first; else empty.
    std::string ThenTakes = {};
};

// The ground pulls are the search's: put down under the surface, raised 80 px over 12 frames and let
// go half a second into the level. In 116 the rope's end is dragged from where it hangs onto the hero
// resting on the shelf (the finger is lifted before the hero wakes, and the rope joins it as it
// does, once it has rolled within the rope's reach), and the rope's eye is tapped or not. The rope's end
// hangs at (760, 443) and its eye at (760, 620). From the band the solution's ground pull first rolls the
// hero off the shelf onto the band; the rope's end is then dragged onto it, while it still rocks there or
// once it lies still, and let go at once or after a drag by the way, and the rope's eye or the spring's mouth
// is tapped or not.
const std::vector<KnownShortcut>& KnownShortcuts() {
    static const std::string ropeOnShelf = "60:760,443:begin\n"
                                           "66:500,440:move\n"
                                           "72:@hero:move\n"
                                           "78:@hero:move\n"
                                           "80:@hero:end\n";
    static const std::string groundPull = "120:231,436:begin\n"
                                          "126:231,473:move\n"
                                          "132:231,503:move\n"
                                          "240:231,503:end\n";
    const auto ropeOnBand = [](int frame) {
        return std::to_string(frame) + ":760,443:begin\n" + std::to_string(frame + 6) + ":@hero:move\n" +
               std::to_string(frame + 12) + ":@hero:move\n" + std::to_string(frame + 18) + ":@hero:end\n";
    };
    const auto ropeOnBandByTheWay = [](int frame) {
        return std::to_string(frame) + ":760,443:begin\n" + std::to_string(frame + 10) + ":800,330:move\n" +
               std::to_string(frame + 20) + ":@hero:move\n" + std::to_string(frame + 30) + ":@hero:move\n" +
               std::to_string(frame + 40) + ":@hero:end\n";
    };
    const auto tap = [](int frame, const char* point) {
        return std::to_string(frame) + ":" + point + ":begin\n" + std::to_string(frame + 6) + ":" + point +
               ":end\n";
    };
    static const std::vector<KnownShortcut> shortcuts{
        {171, "a pull of the ledge rolls the hero down the slope into the teleport", "Plasticine",
         "30:68,296:begin\n"
         "36:68,336:move\n"
         "42:68,376:move\n"
         "48:68,376:end\n"},
        {170, "a pull of the hill rolls the hero onto the blocks over the shaft", "Plasticine",
         "30:900,407:begin\n"
         "36:900,447:move\n"
         "42:900,487:move\n"
         "48:900,487:end\n"},
        {116, "a pull of the shelf rolls the hero past the band into the exit", "Plasticine",
         "30:143,447:begin\n"
         "36:143,487:move\n"
         "42:143,527:move\n"
         "48:143,527:end\n"},
        {153, "a pull of the shelf drops the hero onto the flat bar, whose bounce carries it to the exit",
         "Plasticine",
         "30:140,409:begin\n"
         "36:140,449:move\n"
         "42:140,489:move\n"
         "48:140,489:end\n"},
        {132,
         "a pull of the shelf drops the hero onto the first bar, whose bounce carries it over the second",
         "Plasticine",
         "30:140,409:begin\n"
         "36:140,449:move\n"
         "42:140,489:move\n"
         "48:140,489:end\n"},
        {116, "the rope joined to the hero on the shelf, never let go", "SnotBodyClip", ropeOnShelf},
        {116, "the rope joined to the hero on the shelf, let go on the swing back at frame 200",
         "SnotBodyClip", ropeOnShelf + "200:760,620:begin\n206:760,620:end\n"},
        {116, "the rope joined to the hero on the shelf, let go on the swing back at frame 210",
         "SnotBodyClip", ropeOnShelf + "210:760,620:begin\n216:760,620:end\n"},
        {116, "the rope joined to the hero on the shelf, let go low in the swing at frame 270",
         "SnotBodyClip", ropeOnShelf + "270:760,620:begin\n276:760,620:end\n"},
        {116, "the rope dragged onto the hero rocking on the band after it landed, never let go",
         "Plasticine", groundPull + ropeOnBandByTheWay(300), "SnotBodyClip"},
        {116, "the rope dragged onto the hero rocking on the band, the spring's mouth tapped", "Plasticine",
         groundPull + ropeOnBandByTheWay(300) + tap(500, "985,190"), "SnotBodyClip"},
        {116, "the rope dragged straight onto the hero rocking on the band, never let go", "Plasticine",
         groundPull + ropeOnBand(480), "SnotBodyClip"},
        {116, "the rope dragged straight onto the hero lying on the band, never let go", "Plasticine",
         groundPull + ropeOnBand(800), "SnotBodyClip"},
        {116, "the rope dragged onto the hero lying on the band, let go on its swing back", "Plasticine",
         groundPull + ropeOnBandByTheWay(460) + tap(640, "760,620"), "SnotBodyClip"},
        {116, "the rope dragged straight onto the hero lying on the band, then the spring's mouth tapped",
         "Plasticine", groundPull + ropeOnBand(800) + tap(1000, "985,190"), "SnotBodyClip"},
    };
    return shortcuts;
}

// Longer than any of the plays took to finish (the slowest, 116's rope alone, some 17 s).
constexpr float ShortcutSeconds = 30.0f;

// How far the build moved the level in the folder, from the layouts' record beside the solutions
// ("<level> <bucket> shift=<px> fills=<n>").
std::optional<float> LevelShift(int file, const std::string& bucket) {
    std::istringstream lines(ReadAll(fs::path(LUMBRIX_BUILD_DIR) / "Solutions" / "layouts.txt"));
    const std::string key = std::to_string(file) + " " + BucketName(bucket) + " shift=";
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key, 0) == 0)
            return std::strtof(line.c_str() + key.size(), nullptr);
    return std::nullopt;
}

// The play laid out for the folder as the build lays out the level's solution: a touch at a point
// moves with the level, and one on an item the folder's corrections move (a rope's eye or end brought
// down under a lower top) moves with that item too; a touch on an object's body stays on it.
TouchSteps LaidOut(const BucketFile& level, TouchSteps steps) {
    const std::optional<float> shift = LevelShift(level.File, level.Bucket);
    if (!shift)
        throw std::runtime_error("Solutions/layouts.txt has no line for level " + std::to_string(level.File) +
                                 " in " + BucketName(level.Bucket));
    pugi::xml_document document;
    const std::string source = ReadAll(PackSource(level.File));
    document.load_string(source.c_str());
    const std::vector<levelbuckets::LevelItem> items = levelbuckets::LevelItems(document);
    const levelbuckets::BucketTable table = levelbuckets::BucketTable::Load(
        (fs::path(LUMBRIX_SOURCE_DIR) / "tools" / "levels" / "buckets.txt").string());
    for (LevelRun::TouchStep& step : steps) {
        if (!step.Object.empty())
            continue;
        tarvel2d::Vector2 by(0.0f, *shift);
        for (const levelbuckets::Correction& correction : table.For(level.File, level.Bucket)) {
            if (correction.What != levelbuckets::Correction::Kind::Move)
                continue;
            for (const levelbuckets::LevelItem& item : items)
                if (item.Name() == correction.Item && item.Takes({step.Point.X, step.Point.Y}))
                    by = by + tarvel2d::Vector2(correction.By.X, correction.By.Y);
        }
        step.Point = step.Point + by;
    }
    return steps;
}

TEST(KnownShortcutLayoutTest, ALevelsOwnSolutionIsLaidOutAsTheBuildLaysItOut) {
    // The solutions of the table's levels cover what a play needs: touches at points, on bodies, and
    // on a rope the 16:9 folder moves (116's drag of its end). Each folder's solution the build wrote
    // is the source's solution laid out here.
    std::set<int> levels;
    for (const KnownShortcut& shortcut : KnownShortcuts())
        levels.insert(shortcut.Level);
    for (const int file : levels) {
        const TouchSteps source = LevelRun::LoadSolution(PackSolution(file).string());
        for (const std::string& bucket : PackBuckets()) {
            const TouchSteps built = LevelRun::LoadSolution(PackBuiltSolution(file, bucket).string());
            const TouchSteps laid = LaidOut({bucket, file}, source);
            ASSERT_EQ(laid.size(), built.size()) << "level " << file << " " << BucketName(bucket);
            for (std::size_t i = 0; i < laid.size(); ++i) {
                EXPECT_EQ(laid[i].Object, built[i].Object)
                    << "level " << file << " " << BucketName(bucket) << " step " << i;
                EXPECT_LE((laid[i].Point - built[i].Point).Length(), 0.01f)
                    << "level " << file << " " << BucketName(bucket) << " step " << i << ": " << laid[i].Point
                    << " for " << built[i].Point;
            }
        }
    }
}

class KnownShortcutCheck : public testing::TestWithParam<std::string> {};

TEST_P(KnownShortcutCheck, NoShortcutOnceFoundFinishesItsLevelAgain) {
    const std::string bucket = GetParam();
    for (const KnownShortcut& shortcut : KnownShortcuts()) {
        const BucketFile level{bucket, shortcut.Level};
        const TouchSteps steps = LaidOut(
            level, LevelRun::ParseSolution(shortcut.Touches, "level " + std::to_string(shortcut.Level)));
        const CheckReplay replay = ReplaySteps(level, steps, ShortcutSeconds);
        const std::string took =
            replay.StepOwners.empty()
                ? ""
                : OwnerClass(replay.StepOwners.front(), ItemClasses(ReadAll(PackSource(level.File))));
        char result[64];
        std::snprintf(result, sizeof result, " at %.1f s with %d stars", static_cast<double>(replay.Time),
                      replay.Stars);
        const bool failed =
            std::any_of(replay.Events.begin(), replay.Events.end(),
                        [](const std::string& event) { return event.find(": fail ") != std::string::npos; });
        // What became of each play, passing or not.
        std::cout << "known shortcut " << BucketName(bucket) << " level " << level.File << " ("
                  << shortcut.What << "): "
                  << (replay.Finished ? std::string("finishes") + result
                      : failed        ? std::string("fails")
                               : "unfinished after " + std::to_string(std::lround(ShortcutSeconds)) + " s")
                  << "\n";
        EXPECT_EQ(took.rfind(shortcut.Takes, 0), 0u)
            << "level (" << BucketName(bucket) << ") " << level.File << ": in \"" << shortcut.What
            << "\" the first finger takes \"" << took << "\", not " << shortcut.Takes;
        if (!shortcut.ThenTakes.empty()) {
            const std::map<std::string, std::string> classes = ItemClasses(ReadAll(PackSource(level.File)));
            const std::vector<Gesture> gestures = GesturesOf(steps);
            const auto takes = [&](const Gesture& gesture) {
                const std::size_t first = gesture.Steps.front();
                return first < replay.StepOwners.size() &&
                       OwnerClass(replay.StepOwners[first], classes).rfind(shortcut.ThenTakes, 0) == 0;
            };
            const bool taken =
                gestures.size() > 1 && std::any_of(gestures.begin() + 1, gestures.end(), takes);
            EXPECT_TRUE(taken) << "level (" << BucketName(bucket) << ") " << level.File << ": in \""
                               << shortcut.What << "\" no later finger takes " << shortcut.ThenTakes;
        }
        EXPECT_FALSE(replay.Finished) << "level (" << BucketName(bucket) << ") " << level.File << ": "
                                      << shortcut.What << " finishes it" << result;
    }
}

// Under the sanitizers the cases are not even listed (see ReplayChecksSkipped).
std::vector<std::string> KnownShortcutFolder(const std::string& bucket) {
    return ReplayChecksSkipped() ? std::vector<std::string>{} : std::vector<std::string>{bucket};
}

const auto KnownShortcutName = [](const testing::TestParamInfo<std::string>& info) {
    return BucketName(info.param);
};

INSTANTIATE_TEST_SUITE_P(Pack, KnownShortcutCheck, testing::ValuesIn(KnownShortcutFolder("")),
                         KnownShortcutName);
INSTANTIATE_TEST_SUITE_P(16X9, KnownShortcutCheck, testing::ValuesIn(KnownShortcutFolder("16X9")),
                         KnownShortcutName);
INSTANTIATE_TEST_SUITE_P(4X3, KnownShortcutCheck, testing::ValuesIn(KnownShortcutFolder("4X3")),
                         KnownShortcutName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(KnownShortcutCheck);

} // namespace
} // namespace lumbrix::test::pack
