#pragma once

// The level pack: every file of the level table and the final level, each a source in tools/levels
// with its solution beside it, laid out for the three aspect-ratio buckets in the build (the levels
// in Assets/Content/Levels/<bucket>/, their solutions in Solutions/<bucket>/).

#include "content/trace/DiagnosticTrace.h"
#include "content/levels/LevelFileError.h"
#include "progress/LevelTable.h"
#include "tests/support/HangGuard.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/TempFolder.h"
#include "tools/levelrun/LevelRun.h"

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

// The solution laid out with the level for the bucket.
inline fs::path PackBuiltSolution(int file, const std::string& bucket) {
    fs::path folder = fs::path(LUMBRIX_BUILD_DIR) / "Solutions";
    if (!bucket.empty())
        folder /= bucket;
    return folder / ("level" + std::to_string(file) + ".touches");
}

// The buckets by folder ("" is the levels folder itself, the 5:3 screen) and their names in levelrun's
// --bucket and in the test names.
inline const std::vector<std::string>& PackBuckets() {
    static const std::vector<std::string> buckets{"", "16X9", "4X3"};
    return buckets;
}

inline std::string BucketName(const std::string& bucket) {
    return bucket.empty() ? "base" : bucket;
}

// The bucket's level height for the 1066.67 px wide screen.
inline float BucketHeight(const std::string& bucket) {
    return bucket == "16X9" ? 600.0f : bucket == "4X3" ? 750.0f : 640.0f;
}

// Every file of the pack in table order (chapter by chapter, slot by slot), then the final level.
inline std::vector<int> PackFiles() {
    std::vector<int> files;
    for (const auto& chapter : LevelTable::Files())
        for (int file : chapter)
            if (file >= 0)
                files.push_back(file);
    files.push_back(LevelTable::FinalLevelFile);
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
    // Touches outside the window, and what lay outside the shown area at the start.
    int TouchesOutside = 0;
    std::vector<std::string> Outside;
};

// levelrun's options for the built file of a bucket, in a window of the bucket's shape, replayed at
// the frame time until it is done; the caller gives the frames and the input.
inline LevelRun::Options PackRunOptions(int file, const std::string& bucket, float frameTime = 1.0f / 60.0f) {
    LevelRun::Options options;
    options.File = PackBuilt(file, bucket).string();
    options.BaseFolder = LUMBRIX_BUILD_DIR;
    const auto window = LevelRun::BucketWindow(BucketName(bucket));
    options.Width = window->first;
    options.Height = window->second;
    options.FrameTime = frameTime;
    options.UntilDone = true;
    return options;
}

// levelrun's replay of the file's solution in a bucket (its level and solution, in a window of its
// shape) until it is done, at most 180 s of level time, run in this process: the same code as the
// probe without a process start for each replay (under the sanitizers the start costs more than
// most replays). "Code" is the probe's exit code, "Err" its standard error (the diagnostic traces
// and a level error). One at a time: the replay owns the game's singletons, the saved progress among
// them, while it runs.
inline PackReplay ReplayPackHere(int file, float frameTime, std::optional<int> savedStars = std::nullopt,
                                 bool fresh = false, const std::string& bucket = "") {
    LevelRun::Options options = PackRunOptions(file, bucket, frameTime);
    options.Frames = static_cast<int32_t>(std::lround(180.0 / frameTime));
    options.SavedStars = savedStars;
    options.Fresh = fresh;
    PackReplay replay;
    std::ostringstream out;
    DiagnosticTrace::SetSink([&replay](const std::string& line) { replay.Err += "trace: " + line + "\n"; });
    try {
        options.Solution = LevelRun::LoadSolution(PackBuiltSolution(file, bucket).string());
        const LevelRun::Result result = LevelRun::Run(options, out);
        replay.TouchesOutside = result.TouchesOutside;
        replay.Outside = result.Outside;
        replay.Code = result.Done.empty() ? 3 : 0;
        replay.Done = result.Done.empty() ? "unfinished" : result.Done;
        replay.Frame = result.Frame;
        // As the probe prints it, so the doc's rows read the same from both.
        char time[48];
        std::snprintf(time, sizeof time, "%.2f", static_cast<double>(result.Time));
        replay.Time = std::strtod(time, nullptr);
        replay.Stars = result.Stars;
    } catch (const std::exception& error) {
        replay.Code = 1;
        replay.Err += LevelFileError::Describe(error) + "\n";
    }
    DiagnosticTrace::SetSink({});
    replay.Out = out.str();
    return replay;
}

// levelrun (the probe) replaying the file's solution in the levels folder itself at the 5:3 screen
// until it is done, at most 180 s of level time.
inline PackReplay ReplayPack(int file, float frameTime, const std::string& extra = {}) {
    TempFolder folder;
    const fs::path out = folder.Path() / "out.txt";
    const fs::path err = folder.Path() / "err.txt";
    const int frames = static_cast<int>(std::lround(180.0 / frameTime));
    std::ostringstream command;
    command.precision(9);
    command << "ASAN_OPTIONS=detect_leaks=0 " << HangGuard() << "'"
            << (fs::path(LUMBRIX_BUILD_DIR) / "levelrun").string() << "' --until-done --frames " << frames
            << " --frame-time " << frameTime << " --bucket base --touches '" << PackBuiltSolution(file, "").string()
            << "' " << extra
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
