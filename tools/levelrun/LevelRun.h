#pragma once

#include "engine/util/Vector2.h"
#include "game/headless/SolutionTouch.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace lumbrix {

class LevelHarness;

// The levelrun probe: a level file played by the running level on a headless game, stepped frame by
// frame with scripted touches and actions, its events printed as they happen and what it made
// written out at the end.
class LevelRun {
public:
    // A finger at a frame: at a point (level pixels) or on an object's body ("@id", "@id.tail").
    using TouchStep = SolutionTouch;
    // restart, back, skip, key116, pause, resume, fail (with its delay), finish.
    struct DoStep {
        int32_t Frame = 0;
        std::string Action;
        float Delay = 0.0f;
    };
    // An object's body moved to a point (level pixels).
    struct PlaceStep {
        int32_t Frame = 0;
        std::string Object;
        tarvel2d::Vector2 Point;
    };
    // A linear impulse (physics units) on an object's body, at its centre.
    struct ImpulseStep {
        int32_t Frame = 0;
        std::string Object;
        tarvel2d::Vector2 Impulse;
    };

    struct Options {
        std::string File;
        // The folder holding Assets/Content; the program's folder when empty.
        std::string BaseFolder;
        int32_t Frames = 0;
        std::optional<int32_t> Chapter;
        // The window the level is played in, pixels (the game picks the level folder by its shape).
        int32_t Width = 1280;
        int32_t Height = 720;
        bool Tree = false;
        float FrameTime = 1.0f / 60.0f;
        std::vector<TouchStep> Touches;
        std::vector<DoStep> Actions;
        std::vector<PlaceStep> Places;
        std::vector<ImpulseStep> Impulses;
        std::vector<std::string> Watches;
        // A level's solution (--touches): frames of 1/60 s counted from the first frame in which the
        // level takes touches (after an intro), mapped to the frame time.
        std::vector<TouchStep> Solution;
        // Progress holding this many stars before the build (three a place from the first).
        std::optional<int32_t> SavedStars;
        // Entered fresh, as a first start enters the intro level.
        bool Fresh = false;
        // Stops after the level's finish (the final level: its outro) and reports the replay.
        bool UntilDone = false;
        // With UntilDone, also stops at the level's first fail: the level then starts anew, and the
        // touches after it would play a level they were not meant for.
        bool StopAtFail = false;
        // Called after each frame with the running harness (a check looks at the level as it plays);
        // returning false stops the run.
        std::function<bool(LevelHarness&)> EachFrame;
    };

    // How a run ended.
    struct Result {
        // "finish", "outro rose saved", "outro rose not saved", "fail" (with StopAtFail), or empty
        // when none came.
        std::string Done;
        int32_t Frame = 0;
        float Time = 0.0f;
        int32_t Stars = 0;
        // Touches put down or moved outside the window.
        int32_t TouchesOutside = 0;
        // What lay outside the shown area as the level was built: "<name> x=<left>..<right>
        // y=<bottom>..<top>" (level pixels).
        std::vector<std::string> Outside;
        // For each step of the solution, what its finger held after it: the owner's item id, else
        // its class, as the touch events name it; empty when free or not played.
        std::vector<std::string> StepOwners;
    };

    // The window of a bucket's shape, 720 pixels high: "16X9" 1280 x 720, "4X3" 1024 x 720 and
    // "base" (the levels folder itself, 5:3) 1200 x 720; none for another name.
    static std::optional<std::pair<int32_t, int32_t>> BucketWindow(const std::string& bucket);

    // "F:X,Y:begin|move|end[:finger]" or "F:@id:phase[:finger]"; none when malformed.
    static std::optional<TouchStep> ParseTouch(const std::string& text);
    // "F:action" or "F:fail:<delay>".
    static std::optional<DoStep> ParseDo(const std::string& text);
    // "F:@id:X,Y".
    static std::optional<PlaceStep> ParsePlace(const std::string& text);
    // "F:@id:X,Y".
    static std::optional<ImpulseStep> ParseImpulse(const std::string& text);

    // A solution file's text: one --touch value a line; blank lines and lines starting with '#' are
    // skipped. A bad line is an ArgumentException naming the source and the line.
    static std::vector<TouchStep> ParseSolution(const std::string& text, const std::string& source);
    static std::vector<TouchStep> LoadSolution(const std::string& path);

    // Builds and steps the level, writing its events as they come, then the report. Level errors
    // pass out with the file named (LevelFileError); an object id that names no body is an
    // ArgumentException.
    static Result Run(const Options& options, std::ostream& out);
};

} // namespace lumbrix
