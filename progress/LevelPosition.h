#pragma once

namespace lumbrix {

// A level's place in the game: its slot in a chapter (-1 for the final level) and the chapter
// index (0 for the final level).
struct LevelPosition {
    int Level = 0;
    int Chapter = 0;

    LevelPosition() = default;
    LevelPosition(int level, int chapter) : Level(level), Chapter(chapter) {}

    // Chapter x 20 + slot, the key of the level's saved record; -1 for the final level.
    int GlobalPosition() const { return Chapter * 20 + Level; }
    // A level of the bonus chapter beyond the rows the unlocked chapters open.
    bool LockedByChapterProgress() const;
    // Never the final level; in the bonus chapter not the last open level.
    bool SkipAvailable() const;

    bool operator==(const LevelPosition&) const = default;
};

} // namespace lumbrix
