#pragma once

#include "config/LumbrixConstants.h"
#include "progress/LevelPosition.h"

#include <array>
#include <vector>

namespace lumbrix {

// Where each level file stands in the game: chapter and slot. Files are numbered in the order they
// were made, not the order they are played.
class LevelTable {
public:
    static constexpr int ChapterCount = LumbrixConstants::ChapterCount;
    static constexpr int SlotCount = 20;
    // A chapter's slots as its grid shows them, and as the bonus chapter opens them: a row at a time.
    static constexpr int RowCount = 4;
    static constexpr int ColumnCount = SlotCount / RowCount;
    // The final level's file; it is in no chapter's list.
    static constexpr int FinalLevelFile = 169;

    // File numbers by chapter index and slot; -1 where a chapter has no level.
    static const std::array<std::array<int, SlotCount>, ChapterCount>& Files();
    // Per chapter the files of its slots: ChapterSize of them.
    static const std::vector<std::vector<int>>& LevelsList();
    // The levels of a chapter: ten in the new-friend chapter, twenty in the others.
    static int ChapterSize(int chapter);

    // The place of a file: 169 is (-1, 0); a number in no list is an ArgumentOutOfRangeException
    // for "level" with "Invalid level index.".
    static LevelPosition GetLevelPosition(int file);
    // The file at a place; IndexOutOfRangeException for a place outside the lists.
    static int GetLevelIndex(const LevelPosition& position);

    // Where the finish view's next button leads from a won place in a chapter of slotCount slots:
    // the chapter's next slot, the final level after chapter index 4's last, else the main menu on
    // a planet (chapter index 6 only while its skip is not earned).
    struct NextStep {
        enum class Kind { Level, FinalLevel, Menu };
        Kind How = Kind::Menu;
        LevelPosition Place; // Level: the slot to load
        int MenuChapter = 0; // Menu: the planet shown
    };
    static NextStep NextAfter(const LevelPosition& position, int slotCount);
};

} // namespace lumbrix
