/*
 * Tests LevelTable's mapping between level file numbers and (slot, chapter) positions, and the
 * bonus chapter's rules. In that chapter, locking and skipping depend on UNLOCKED_CHAPTERS in the
 * game save. Lookups that fail must throw typed exceptions carrying the parameter name and the
 * value given.
 */
#include "engine/util/Exceptions.h"
#include "progress/LevelTable.h"
#include "tests/progress/saves/SavesFixture.h"

#include <set>

namespace lumbrix::test::saves {
namespace {

// There are 130 distinct files, with chapter 5 holding 10 and each other chapter 20. That gives
// 6×20+10, which fits seven chapters. GlobalPosition is chapter×20+slot, so slot 9 of chapter 5 is
// 109 even though chapter 5 is short.
TEST(LevelTable, EveryFileRoundTripsThroughItsPlace) {
    std::set<int> files;
    for (int chapter = 0; chapter < LevelTable::ChapterCount; ++chapter) {
        const auto& list = LevelTable::LevelsList()[chapter];
        EXPECT_EQ(list.size(), chapter == 5 ? 10u : 20u);
        for (int slot = 0; slot < static_cast<int>(list.size()); ++slot) {
            const int file = list[slot];
            files.insert(file);
            const LevelPosition position = LevelTable::GetLevelPosition(file);
            EXPECT_EQ(position, LevelPosition(slot, chapter)) << file;
            EXPECT_EQ(LevelTable::GetLevelIndex(position), file);
            EXPECT_EQ(position.GlobalPosition(), chapter * 20 + slot);
        }
    }
    EXPECT_EQ(files.size(), 130u) << "no file is in two places";
    EXPECT_EQ(files.count(LevelTable::FinalLevelFile), 0u);
}

TEST(LevelTable, LookupsAndTheirFailures) {
    struct Case {
        int file;
        LevelPosition position;
    };
    // File numbers do not follow position: (19, 4) is file 134, not 99. File 169 maps to slot -1
    // of chapter 0, which has global position -1; the bonus test treats that position as the final
    // level.
    const Case cases[] = {{0, {0, 0}}, {199, {19, 6}}, {309, {9, 5}}, {169, {-1, 0}}, {134, {19, 4}}};
    for (const Case& c : cases) {
        EXPECT_EQ(LevelTable::GetLevelPosition(c.file), c.position) << c.file;
    }
    EXPECT_EQ(LevelTable::GetLevelPosition(169).GlobalPosition(), -1);
    EXPECT_EQ(LevelTable::GetLevelIndex({19, 4}), 134);
    for (int file : {2, -1, 310, 200}) {
        try {
            LevelTable::GetLevelPosition(file);
            ADD_FAILURE() << file << " has a place";
        } catch (const tarvel2d::ArgumentOutOfRangeException& error) {
            EXPECT_STREQ(error.what(), "Invalid level index.");
            EXPECT_EQ(error.ParamName(), "level");
            EXPECT_EQ(std::any_cast<int>(error.ActualValue()), file);
        }
    }
    // (-1, 0) is refused here even though GetLevelPosition returns it. (10, 5) is past the end of
    // the ten-level chapter.
    for (LevelPosition outside :
         {LevelPosition(-1, 0), LevelPosition(10, 5), LevelPosition(0, 7), LevelPosition(20, 0)}) {
        EXPECT_THROW(LevelTable::GetLevelIndex(outside), tarvel2d::IndexOutOfRangeException);
    }
}

class BonusChapter : public SavesTest {
protected:
    // One character per slot of a chapter: 'x' where the predicate holds, '.' elsewhere.
    static std::string Grid(int chapter, bool (LevelPosition::*predicate)() const) {
        std::string line;
        for (int slot = 0; slot < 20; ++slot) {
            line += (LevelPosition(slot, chapter).*predicate)() ? 'x' : '.';
        }
        return line;
    }
};

// In these cases the bonus chapter 6 opens five slots for each unlocked chapter beyond the first,
// up to 20: 2 opens 5 and 3 opens 10. Every open slot except the last can be skipped, while
// chapters 0 to 5 are never locked and every slot can be skipped.
TEST_F(BonusChapter, RowsOpenWithChaptersAndTheLastOpenLevelCannotBeSkipped) {
    struct Case {
        int unlockedChapters;
        const char* locked;
        const char* skippable;
    };
    const Case cases[] = {
        {2, ".....xxxxxxxxxxxxxxx", "xxxx................"},
        {3, "..........xxxxxxxxxx", "xxxxxxxxx..........."},
        {7, "....................", "xxxxxxxxxxxxxxxxxxx."},
    };
    UserData::Instance();
    for (const Case& c : cases) {
        Preferences::GameSaveFile().Set("UNLOCKED_CHAPTERS", c.unlockedChapters);
        EXPECT_EQ(Grid(6, &LevelPosition::LockedByChapterProgress), c.locked) << c.unlockedChapters;
        EXPECT_EQ(Grid(6, &LevelPosition::SkipAvailable), c.skippable) << c.unlockedChapters;
        for (int chapter = 0; chapter < 6; ++chapter) {
            EXPECT_EQ(Grid(chapter, &LevelPosition::LockedByChapterProgress), "....................");
            EXPECT_EQ(Grid(chapter, &LevelPosition::SkipAvailable), "xxxxxxxxxxxxxxxxxxxx");
        }
        EXPECT_FALSE(LevelPosition(-1, 0).SkipAvailable()) << "the final level";
    }
}

} // namespace
} // namespace lumbrix::test::saves
