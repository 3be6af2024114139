#pragma once

#include <cstdint>

namespace lumbrix {

class LumbrixGame;

// Counts a running level's frames for an input script's level lines, as levelrun counts a solution's:
// the updates that advanced the level, from the first in which it takes touches (after an intro
// that holds them back). A level built anew starts the count again under a new build number.
class LevelScriptClock {
public:
    // Around each update of the program, with the level shown then (none between levels).
    void Before(const LumbrixGame* level);
    void After(const LumbrixGame* level, float seconds);

    // The count as the next update of this level starts it.
    struct Count {
        // Changes whenever another level (or the same level built anew) is counted.
        int32_t Build = 0;
        // Frames counted so far; the next update is Frames + 1.
        int32_t Frames = 0;
        // The level takes touches: its frames are counted.
        bool Started = false;
    };
    Count Next(const LumbrixGame* level) const;

private:
    bool IsNew(const LumbrixGame* level) const;

    const LumbrixGame* level_ = nullptr;
    int32_t frameCount_ = 0;
    int32_t frames_ = 0;
    int32_t build_ = 0;
    bool started_ = false;
};

} // namespace lumbrix
