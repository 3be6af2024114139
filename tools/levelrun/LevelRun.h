#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace lumbrix {

// The levelrun probe: a level file built by the game's level builder on a headless game, stepped
// frame by frame, and what it made written out.
class LevelRun {
public:
    struct Options {
        std::string File;
        int32_t Frames = 0;
        int32_t Chapter = 0;
        bool Tree = false;
    };

    static constexpr float FrameTime = 1.0f / 60.0f;

    // Builds and steps the level, then writes the report. Level errors pass out with the file named
    // (LevelFileError).
    static void Run(const Options& options, std::ostream& out);
};

} // namespace lumbrix
