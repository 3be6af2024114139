#pragma once

#include "progress/LevelPosition.h"

#include <optional>
#include <string>

namespace lumbrix {

// Level file numbers: the game's own levels have places in the level table; sample levels are
// numbered from 1000 and name their place themselves (chapter (N - 1000) div 100, slot
// (N - 1000) mod 100), so they never touch the table or the saved progress.
struct LevelNumbers {
    static constexpr int FirstSample = 1000;

    static bool IsSample(int file) { return file >= FirstSample; }
    // A sample's place from its number.
    static LevelPosition SamplePosition(int file);
    // The chapter a file is played in: a sample's from its number (chapters 0 to 6), a table
    // number's from its place (the final level's is 0); none for any other number.
    static std::optional<int> ChapterOf(int file);
    // The number in a file name "level<N>iPhone.xml" (any folder in front); none for other names.
    static std::optional<int> FromFileName(const std::string& path);
};

} // namespace lumbrix
