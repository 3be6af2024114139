#pragma once

// The pack checks: each solution's gestures taken apart, left out, shifted in time and moved, and
// replayed; the tables of levels each check still exempts, each with its reason.

#include "tests/level/pack/PackLevels.h"
#include "tools/levelrun/Slips.h"

#include <cstdio>
#include <map>
#include <numeric>
#include <sstream>

namespace lumbrix::test::pack {

using TouchSteps = std::vector<LevelRun::TouchStep>;

// One finger's touch from its begin to its end: the indexes of its steps and its first and last
// frame (frames of 1/60 s as in the solution).
using Gesture = ::lumbrix::Gesture;

inline std::vector<Gesture> GesturesOf(const TouchSteps& steps) { return Slips::GesturesOf(steps); }

// The pairs of gestures down at once.
inline std::vector<std::pair<std::size_t, std::size_t>> OverlappingGestures(const std::vector<Gesture>& gestures) {
    std::vector<std::pair<std::size_t, std::size_t>> both;
    for (std::size_t i = 0; i < gestures.size(); ++i)
        for (std::size_t j = i + 1; j < gestures.size(); ++j)
            if (gestures[i].Begin <= gestures[j].End && gestures[j].Begin <= gestures[i].End)
                both.emplace_back(i, j);
    return both;
}

inline TouchSteps WithoutGestures(const TouchSteps& steps, const std::vector<const Gesture*>& gestures) {
    TouchSteps kept;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (std::none_of(gestures.begin(), gestures.end(), [i](const Gesture* gesture) {
                return std::find(gesture->Steps.begin(), gesture->Steps.end(), i) != gesture->Steps.end();
            }))
            kept.push_back(steps[i]);
    return kept;
}

inline TouchSteps WithoutGesture(const TouchSteps& steps, const Gesture& gesture) {
    return WithoutGestures(steps, {&gesture});
}

// One gesture shifted by `frames`, no further than keeps it a frame clear of the gestures before and
// after it (a player late with one gesture does the next one after it) and after frame 0. Returns the
// shift made.
inline int32_t ShiftGesture(TouchSteps& steps, const std::vector<Gesture>& gestures, std::size_t which, int32_t frames) {
    const Gesture& g = gestures[which];
    int32_t earliest = 1;
    int32_t latest = std::numeric_limits<int32_t>::max();
    for (std::size_t k = 0; k < gestures.size(); ++k) {
        if (k == which)
            continue;
        if (gestures[k].End < g.Begin)
            earliest = std::max(earliest, gestures[k].End + 1);
        if (gestures[k].Begin > g.End)
            latest = std::min(latest, gestures[k].Begin - 1);
    }
    const int32_t shift = std::clamp(frames, earliest - g.Begin, latest - g.End);
    for (std::size_t i : g.Steps)
        steps[i].Frame += shift;
    return shift;
}

inline TouchSteps Shifted(TouchSteps steps, int32_t frames) {
    for (LevelRun::TouchStep& step : steps)
        step.Frame = std::max(1, step.Frame + frames);
    return steps;
}

// Every touch at a point moved by the offset (level pixels); a touch on an object's body stays on it.
inline TouchSteps Moved(TouchSteps steps, tarvel2d::Vector2 offset) {
    for (LevelRun::TouchStep& step : steps)
        if (step.Object.empty())
            step.Point = step.Point + offset;
    return steps;
}

struct CheckReplay {
    bool Finished = false;
    int32_t Frame = 0;
    float Time = 0.0f;
    int32_t Stars = 0;
    // The level's events, "frame <n>: <event>".
    std::vector<std::string> Events;
    int32_t TouchesOutside = 0;
    // What lay outside the shown area at the start.
    std::vector<std::string> Outside;
    // For each step as given, what its finger held after it (LevelRun::Result::StepOwners).
    std::vector<std::string> StepOwners;
};

// A level of the pack in one bucket: the bucket's folder ("" for the levels folder) and the file.
struct BucketFile {
    std::string Bucket;
    int File = 0;
};

// As the test's parameter reads in gtest's output.
inline void PrintTo(const BucketFile& level, std::ostream* out) {
    *out << BucketName(level.Bucket) << " level" << level.File;
}

// The replay of the bucket's file in a window of the bucket's shape, until its finish or for at most
// `seconds` of level time, with no solution yet.
inline LevelRun::Options ReplayOptions(const BucketFile& level, float seconds,
                                       float frameTime = 1.0f / 60.0f) {
    LevelRun::Options options = PackRunOptions(level.File, level.Bucket, frameTime);
    options.Frames = static_cast<int32_t>(std::lround(seconds / frameTime));
    // A lost hero starts the level anew, which the rest of a changed solution does not play: the
    // replay ends there, unfinished.
    options.StopAtFail = true;
    return options;
}

// Replays the bucket's file with these steps, in a window of the bucket's shape, until its finish or
// for at most `seconds` of level time.
inline CheckReplay ReplaySteps(const BucketFile& level, const TouchSteps& steps, float seconds,
                               float frameTime = 1.0f / 60.0f) {
    LevelRun::Options options = ReplayOptions(level, seconds, frameTime);
    // The steps in frame order (file order among equals), as the replay wants one finger's steps.
    std::vector<std::size_t> order(steps.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return steps[a].Frame < steps[b].Frame; });
    for (const std::size_t i : order)
        options.Solution.push_back(steps[i]);
    std::ostringstream out;
    DiagnosticTrace::SetSink([](const std::string&) {});
    const LevelRun::Result result = LevelRun::Run(options, out);
    DiagnosticTrace::SetSink({});
    std::vector<std::string> events;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("frame ", 0) == 0)
            events.push_back(line);
    std::vector<std::string> owners(steps.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        owners[order[k]] = result.StepOwners[k];
    return {result.Done == "finish", result.Frame, result.Time, result.Stars, std::move(events), result.TouchesOutside,
            result.Outside, std::move(owners)};
}

// The steps replayed as the model's player slips them, once per seed (seeds 1 to `seeds`, the model's
// own count when 0), each until its finish or for at most `seconds` of level time (as `levelrun
// --slips` does).
inline std::vector<Slips::Run> SlippedReplays(const BucketFile& level, const TouchSteps& steps,
                                              Slips::Model model, float seconds, int32_t seeds = 0) {
    LevelRun::Options options = ReplayOptions(level, seconds);
    options.Solution = steps;
    DiagnosticTrace::SetSink([](const std::string&) {});
    std::vector<Slips::Run> runs = Slips::Replay(options, model, seconds, seeds);
    DiagnosticTrace::SetSink({});
    return runs;
}

// The replaying checks replay each level about twenty times (about 4 minutes of CPU on an optimised
// build); under the sanitizers that is over an hour, so there they are left out unless
// LUMBRIX_PACK_CHECKS=1 asks for them (running the program by hand: a sanitized build lists none of
// a level's checks with ctest), and run on an optimised build (scripts/pack-checks.sh).
// GCC says so with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define LUMBRIX_PACK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMBRIX_PACK_SANITIZED 1
#endif
#endif
inline bool ReplayChecksSkipped() {
#if defined(LUMBRIX_PACK_SANITIZED)
    const char* wanted = std::getenv("LUMBRIX_PACK_CHECKS");
    return wanted == nullptr || std::string(wanted) != "1";
#else
    return false;
#endif
}

// The table files, chapter by chapter (the final level is a scene, not a puzzle).
inline std::vector<int> PuzzleFiles() {
    std::vector<int> files = PresentPackFiles();
    std::erase(files, LevelTable::FinalLevelFile);
    return files;
}

// The files in one bucket.
inline std::vector<BucketFile> InBucket(const std::string& bucket, const std::vector<int>& files) {
    std::vector<BucketFile> levels;
    for (const int file : files)
        levels.push_back({bucket, file});
    return levels;
}

inline std::string GestureName(const TouchSteps& steps, const Gesture& gesture) {
    const LevelRun::TouchStep& first = steps[gesture.Steps.front()];
    std::string at = first.Object.empty() ? std::to_string(std::lround(first.Point.X)) + "," +
                                                std::to_string(std::lround(first.Point.Y))
                                          : "@" + first.Object;
    return "the gesture at frame " + std::to_string(gesture.Begin) + " (" + at + ")";
}

// The spans in which a HUD button was covered, from the level's "button <name> covered|uncovered"
// events; a span still open ends at the last frame.
struct CoveredSpan {
    std::string Button;
    int32_t From = 0;
    int32_t To = 0;
};

inline std::vector<CoveredSpan> CoveredSpans(const std::vector<std::string>& events, int32_t lastFrame) {
    std::vector<CoveredSpan> spans;
    std::map<std::string, int32_t> open;
    for (const std::string& line : events) {
        int32_t frame = 0;
        char name[32] = {};
        char state[32] = {};
        if (std::sscanf(line.c_str(), "frame %d: button %31s %31s", &frame, name, state) != 3)
            continue;
        if (std::string(state) == "covered") {
            open.emplace(name, frame);
        } else if (auto found = open.find(name); found != open.end()) {
            spans.push_back({found->first, found->second, frame});
            open.erase(found);
        }
    }
    for (const auto& [name, from] : open)
        spans.push_back({name, from, lastFrame});
    std::sort(spans.begin(), spans.end(), [](const CoveredSpan& a, const CoveredSpan& b) { return a.From < b.From; });
    return spans;
}

// A check's verdict on a level against its table: an exempted level must still fail it (else its
// entry is stale), any other must pass.
inline void ExpectAsTabled(const std::map<int, const char*>& exempt, int file, const std::string& failures,
                           const char* what = "level") {
    const auto found = exempt.find(file);
    if (found == exempt.end()) {
        EXPECT_TRUE(failures.empty()) << what << " " << file << ":" << failures;
    } else {
        EXPECT_FALSE(failures.empty()) << what << " " << file << " passes now: take it off the table (\""
                                       << found->second << "\")";
        std::cout << "exempt: " << what << " " << file << " (" << found->second << "):" << failures << "\n";
    }
}

// The tables of exemptions by bucket ("" the levels folder).
using Exemptions = std::map<std::string, std::map<int, const char*>>;

// The same for a level (or a chapter, `what`) in a bucket.
inline void ExpectAsTabled(const Exemptions& exempt, const std::string& bucket, int key, const std::string& failures,
                           const std::string& what = "level") {
    static const std::map<int, const char*> none;
    const auto found = exempt.find(bucket);
    const std::string named = what + " (" + BucketName(bucket) + ")";
    ExpectAsTabled(found == exempt.end() ? none : found->second, key, failures, named.c_str());
}

inline void ExpectAsTabled(const Exemptions& exempt, const BucketFile& level, const std::string& failures) {
    ExpectAsTabled(exempt, level.Bucket, level.File, failures);
}

} // namespace lumbrix::test::pack
