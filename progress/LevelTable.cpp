/*
 * Holds the fixed table of level files by chapter and slot, and answers lookups in both
 * directions, plus where play goes after a win. LevelsList is built once from Files, trimmed to
 * ChapterSize for each chapter so that padding never takes part in lookups. GetLevelPosition
 * searches it in order, while GetLevelIndex indexes it directly after a bounds check.
 */
#include "progress/LevelTable.h"

#include "config/ChapterStyle.h"
#include "engine/util/Exceptions.h"

namespace lumbrix {

const std::array<std::array<int, LevelTable::SlotCount>, LevelTable::ChapterCount>& LevelTable::Files() {
    static const std::array<std::array<int, SlotCount>, ChapterCount> table{{
        {0, 45, 1, 4, 35, 3, 19, 26, 9, 47, 27, 14, 61, 64, 118, 72, 7, 23, 6, 119},
        {33, 13, 121, 16, 90, 82, 86, 32, 124, 28, 77, 57, 83, 31, 94, 67, 46, 84, 75, 78},
        {18, 51, 49, 120, 36, 56, 52, 95, 37, 81, 79, 91, 85, 92, 93, 88, 74, 89, 80, 55},
        {98, 105, 97, 99, 108, 96, 107, 109, 111, 103, 104, 100, 114, 102, 106, 112, 110, 101, 113, 116},
        {149, 147, 153, 148, 152, 157, 141, 132, 133, 139, 151, 146, 128, 150, 154, 123, 156, 168, 155, 134},
        {300, 301, 302, 303, 304, 305, 306, 307, 308, 309, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {188, 171, 170, 172, 190, 196, 191, 176, 186, 174, 194, 178, 195, 182, 189, 197, 198, 183, 179, 199},
    }};
    return table;
}

const std::vector<std::vector<int>>& LevelTable::LevelsList() {
    // A static local is initialised once, on the first call, and thread-safely, so the lists are
    // built only once.
    static const std::vector<std::vector<int>> lists = [] {
        std::vector<std::vector<int>> made;
        for (int chapter = 0; chapter < ChapterCount; ++chapter) {
            const auto& row = Files()[chapter];
            made.emplace_back(row.begin(), row.begin() + ChapterSize(chapter));
        }
        return made;
    }();
    return lists;
}

int LevelTable::ChapterSize(int chapter) {
    // The new-friend chapter uses half the slots, 10, and every other chapter uses all 20.
    return chapter == Chapters::NewFriend ? SlotCount / 2 : SlotCount;
}

LevelPosition LevelTable::GetLevelPosition(int file) {
    // The final level is checked first because it appears in no chapter's list.
    if (file == FinalLevelFile) {
        return LevelPosition(-1, 0);
    }
    const auto& lists = LevelsList();
    for (int chapter = 0; chapter < static_cast<int>(lists.size()); ++chapter) {
        const auto& list = lists[chapter];
        for (int slot = 0; slot < static_cast<int>(list.size()); ++slot) {
            // The first match wins, searching chapters in order and then slots in order.
            if (list[slot] == file) {
                return LevelPosition(slot, chapter);
            }
        }
    }
    throw tarvel2d::ArgumentOutOfRangeException("level", file, "Invalid level index.");
}

int LevelTable::GetLevelIndex(const LevelPosition& position) {
    const auto& lists = LevelsList();
    // Every bound is checked before indexing; the final level's (-1, 0) position is outside the
    // lists.
    if (position.Chapter < 0 || position.Chapter >= static_cast<int>(lists.size()) || position.Level < 0 ||
        position.Level >= static_cast<int>(lists[position.Chapter].size())) {
        throw tarvel2d::IndexOutOfRangeException();
    }
    return lists[position.Chapter][position.Level];
}

LevelTable::NextStep LevelTable::NextAfter(const LevelPosition& position, int slotCount) {
    const int chapter = position.Chapter;
    NextStep next;
    // A bonus level that cannot be skipped leads back to the bonus chapter's menu instead of the
    // next slot.
    if (chapter == Chapters::Bonus && !position.SkipAvailable()) {
        next.MenuChapter = Chapters::Bonus;
    } else if (position.Level < slotCount - 1) {
        next.How = NextStep::Kind::Level;
        next.Place = LevelPosition(position.Level + 1, chapter);
    } else if (chapter == Chapters::NewFriend || chapter == Chapters::Bonus) {
        next.MenuChapter = chapter;
    } else if (chapter == Chapters::Last) {
        next.How = NextStep::Kind::FinalLevel;
    } else {
        // Any other chapter's last slot leads to the menu for the next chapter.
        next.MenuChapter = chapter + 1;
    }
    return next;
}

} // namespace lumbrix
