#pragma once

#include "backends/graphics/FaultPlan.h"
#include "backends/graphics/GraphicsBackendKind.h"
#include "platform/host/InputScript.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

// The parsed command line. Bad options are ArgumentExceptions whose message goes to standard error.
class DesktopOptions {
public:
    // Absent: the automatic choice.
    const std::optional<GraphicsBackendKind>& Renderer() const { return renderer_; }
    const std::optional<int>& QuitAfterFrames() const { return quitAfterFrames_; }
    // --level N: play that level alone (a level of the game or a sample level).
    const std::optional<int>& Level() const { return level_; }
    // --frame-time S: every update gets S seconds instead of the real time (--input-script implies 1/60).
    const std::optional<float>& FrameTime() const { return frameTime_; }
    // --input-script FILE, read and checked while parsing.
    const std::shared_ptr<const InputScript>& Script() const { return script_; }
    // --draw-shots-only: a scripted run draws only the frames it shoots; the others are updated and
    // counted as before but not drawn or shown.
    bool DrawsShotsOnly() const { return drawShotsOnly_; }
    // Ascending, duplicates kept.
    const std::vector<int>& LoseDeviceAt() const { return loseDeviceAt_; }
    // Shared with every copy: the plan counts devices and fires each fault once.
    const FaultPlan& Faults() const { return faults_; }

    // The arguments after the program name.
    static DesktopOptions Parse(const std::vector<std::string>& args);
    // Moves to the next argument and returns it, or fails with "<option> needs a value.".
    static std::string ValueAfter(const std::vector<std::string>& args, std::size_t& index);
    static int ParseFrame(const std::string& option, const std::string& value);
    static std::optional<GraphicsBackendKind> ParseRenderer(const std::string& value);
    // A level file number with a chapter: a level of the level table, the final level or a sample.
    static int ParseLevel(const std::string& value);
    // Seconds above 0 and at most 1.
    static float ParseFrameTime(const std::string& value);

private:
    std::optional<GraphicsBackendKind> renderer_;
    std::optional<int> quitAfterFrames_;
    std::optional<int> level_;
    std::optional<float> frameTime_;
    std::shared_ptr<const InputScript> script_;
    std::vector<int> loseDeviceAt_;
    bool drawShotsOnly_ = false;
    FaultPlan faults_;
};

} // namespace lumbrix
