#pragma once

#include "flow/LevelPosition.h"

#include <array>
#include <vector>

namespace lumbrix {

// The level grid of a chapter. Its statics map level file numbers to places: files are numbered
// in the order they were made, not the order they are played.
class LevelsMenu {
public:
    static constexpr int RowCount = 4;
    static constexpr int ColumnCount = 20 / RowCount;
    static constexpr int ChapterCount = 7;
    static constexpr int SlotCount = 20;
    // The final level's file; it is in no chapter's list.
    static constexpr int FinalLevelFile = 169;

    // File numbers by chapter index and slot; -1 where a chapter has no level.
    static const std::array<std::array<int, SlotCount>, ChapterCount>& LevelTable();
    // Per chapter the files of its slots: twenty, ten for chapter index 5.
    static const std::vector<std::vector<int>>& LevelsList();

    // The place of a file: 169 is (-1, 0); a number in no list is an ArgumentOutOfRangeException
    // for "level" with "Invalid level index.".
    static LevelPosition GetLevelPosition(int file);
    // The file at a place; IndexOutOfRangeException for a place outside the lists.
    static int GetLevelIndex(const LevelPosition& position);
};

} // namespace lumbrix
