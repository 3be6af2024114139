#pragma once

#include "engine/util/Vector2.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lumbrix {

// The levelrun probe: a level file played by the running level on a headless game, stepped frame by
// frame with scripted touches and actions, its events printed as they happen and what it made
// written out at the end.
class LevelRun {
public:
    // A finger at a frame: at a point (level pixels) or on an object's body ("@id").
    struct TouchStep {
        int32_t Frame = 0;
        std::string Object;
        tarvel2d::Vector2 Point;
        std::string Phase;
        int32_t Finger = 1;
    };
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
        int32_t Frames = 0;
        std::optional<int32_t> Chapter;
        bool Tree = false;
        float FrameTime = 1.0f / 60.0f;
        std::vector<TouchStep> Touches;
        std::vector<DoStep> Actions;
        std::vector<PlaceStep> Places;
        std::vector<ImpulseStep> Impulses;
        std::vector<std::string> Watches;
    };

    // "F:X,Y:begin|move|end[:finger]" or "F:@id:phase[:finger]"; none when malformed.
    static std::optional<TouchStep> ParseTouch(const std::string& text);
    // "F:action" or "F:fail:<delay>".
    static std::optional<DoStep> ParseDo(const std::string& text);
    // "F:@id:X,Y".
    static std::optional<PlaceStep> ParsePlace(const std::string& text);
    // "F:@id:X,Y".
    static std::optional<ImpulseStep> ParseImpulse(const std::string& text);

    // Builds and steps the level, writing its events as they come, then the report. Level errors
    // pass out with the file named (LevelFileError); an object id that names no body is an
    // ArgumentException.
    static void Run(const Options& options, std::ostream& out);
};

} // namespace lumbrix
