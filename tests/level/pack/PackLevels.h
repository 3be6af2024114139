#pragma once

// The level pack: every file of the level table and the final level, each a source in tools/levels
// with its solution beside it, written to the three aspect folders of the build.

#include "flow/LevelsMenu.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace lumbrix::test::pack {

namespace fs = std::filesystem;

inline fs::path PackSource(int file) {
    return fs::path(LUMBRIX_SOURCE_DIR) / "tools" / "levels" /
           ("level" + std::to_string(file) + "iPhone.xml");
}

inline fs::path PackSolution(int file) {
    return fs::path(LUMBRIX_SOURCE_DIR) / "tools" / "levels" / ("level" + std::to_string(file) + ".touches");
}

inline fs::path PackBuilt(int file, const std::string& bucket) {
    fs::path folder = fs::path(LUMBRIX_BUILD_DIR) / "Assets" / "Content" / "Levels";
    if (!bucket.empty())
        folder /= bucket;
    return folder / ("level" + std::to_string(file) + "iPhone.xml");
}

// Every file of the pack in table order (chapter by chapter, slot by slot), then the final level.
inline std::vector<int> PackFiles() {
    std::vector<int> files;
    for (const auto& chapter : LevelsMenu::LevelTable())
        for (int file : chapter)
            if (file >= 0)
                files.push_back(file);
    files.push_back(LevelsMenu::FinalLevelFile);
    return files;
}

// The pack files whose source exists so far.
inline std::vector<int> PresentPackFiles() {
    std::vector<int> present;
    for (int file : PackFiles())
        if (fs::exists(PackSource(file)))
            present.push_back(file);
    return present;
}

struct PackReplay {
    int Code = -1;
    std::string Out;
    std::string Err;
    // From the "replay ..." line.
    std::string Done;
    int Frame = 0;
    double Time = 0.0;
    int Stars = 0;
};

// levelrun replaying the file's solution until it is done, at most 180 s of level time.
inline PackReplay ReplayPack(int file, float frameTime, const std::string& extra = {}) {
    TempFolder folder;
    const fs::path out = folder.Path() / "out.txt";
    const fs::path err = folder.Path() / "err.txt";
    const int frames = static_cast<int>(std::lround(180.0 / frameTime));
    std::ostringstream command;
    command.precision(9);
    command << "ASAN_OPTIONS=detect_leaks=0 timeout 600 '"
            << (fs::path(LUMBRIX_BUILD_DIR) / "levelrun").string() << "' --until-done --frames " << frames
            << " --frame-time " << frameTime << " --touches '" << PackSolution(file).string() << "' " << extra
            << " '" << PackBuilt(file, "").string() << "' > '" << out.string() << "' 2> '" << err.string()
            << "'";
    const int status = std::system(command.str().c_str());
    PackReplay replay;
    replay.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    replay.Out = ReadAll(out);
    replay.Err = ReadAll(err);
    std::istringstream lines(replay.Out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("replay ", 0) != 0)
            continue;
        const std::size_t frameAt = line.find(" frame=");
        replay.Done = line.substr(7, frameAt - 7);
        std::sscanf(line.c_str() + frameAt, " frame=%d time=%lf stars=%d", &replay.Frame, &replay.Time,
                    &replay.Stars);
    }
    return replay;
}

} // namespace lumbrix::test::pack
