/*
 * Turns the command-line arguments into DesktopOptions in one pass. Options that take a value
 * consume the following argument through ValueAfter, and each value is checked and converted by
 * its Parse helper, which throws ArgumentException on bad input. Checks that span several options,
 * defaults and the fault plan come after the loop.
 */
#include "platform/host/DesktopOptions.h"

#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"
#include "progress/LevelNumbers.h"

#include <algorithm>
#include <climits>

namespace lumbrix {

using tarvel2d::ArgumentException;

DesktopOptions DesktopOptions::Parse(const std::vector<std::string>& args) {
    DesktopOptions options;
    std::vector<std::string> faultSpecs;
    // Unrecognised arguments are skipped silently. A repeated option overwrites its value, except
    // --lose-device and --fail-renderer, which accumulate.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--renderer") {
            options.renderer_ = ParseRenderer(ValueAfter(args, i));
        } else if (arg == "--quit-after-frames") {
            options.quitAfterFrames_ = ParseFrame(arg, ValueAfter(args, i));
        } else if (arg == "--lose-device") {
            options.loseDeviceAt_.push_back(ParseFrame(arg, ValueAfter(args, i)));
        } else if (arg == "--level") {
            options.level_ = ParseLevel(ValueAfter(args, i));
        } else if (arg == "--frame-time") {
            options.frameTime_ = ParseFrameTime(ValueAfter(args, i));
        } else if (arg == "--input-script") {
            // The script file is loaded here, so a bad script fails the parse rather than the run.
            options.script_ = std::make_shared<const InputScript>(InputScript::Load(ValueAfter(args, i)));
        } else if (arg == "--draw-shots-only") {
            options.drawShotsOnly_ = true;
        } else if (arg == "--fail-renderer") {
            faultSpecs.push_back(ValueAfter(args, i));
        }
    }
    // Checked after the loop, so the two options may come in either order.
    if (options.drawShotsOnly_ && !options.script_) {
        throw ArgumentException("--draw-shots-only needs an --input-script that shoots.");
    }
    if (options.script_ && !options.frameTime_) {
        // Applies only when no --frame-time was given; an explicit value wins.
        options.frameTime_ = 1.0f / 60.0f;
    }
    // --lose-device 5 --lose-device 2 --lose-device 5 gives 2, 5, 5.
    std::stable_sort(options.loseDeviceAt_.begin(), options.loseDeviceAt_.end());
    // All --fail-renderer values are parsed together, in command-line order.
    options.faults_ = FaultPlan::Parse(faultSpecs);
    return options;
}

std::string DesktopOptions::ValueAfter(const std::vector<std::string>& args, std::size_t& index) {
    const std::string& option = args.at(index);
    // "--level" as the last argument throws "--level needs a value."; otherwise index moves onto
    // the value, so the loop does not read it as an option.
    if (index + 1 >= args.size()) {
        throw ArgumentException(option + " needs a value.");
    }
    return args[++index];
}

int DesktopOptions::ParseFrame(const std::string& option, const std::string& value) {
    std::optional<int> number = FaultPlan::ParseCount(value);
    if (!number) {
        throw ArgumentException(option + " expects a frame number of 1 or more, not '" + value + "'.");
    }
    return *number;
}

int DesktopOptions::ParseLevel(const std::string& value) {
    int number = 0;
    // The text must parse as an integer and have a chapter; a number without one is rejected like
    // non-numeric text.
    if (!tarvel2d::Invariant::TryParseInt(value, number) || !LevelNumbers::ChapterOf(number)) {
        throw ArgumentException(
            "--level expects a level of the game, 169 or a sample level from 1000, not '" + value + "'.");
    }
    return number;
}

float DesktopOptions::ParseFrameTime(const std::string& value) {
    double seconds = 0.0;
    // !(seconds > 0.0) also rejects NaN. "0" and "1.5" fail, while "1" and "0.016" pass.
    if (!tarvel2d::Invariant::TryParseDouble(value, seconds) || !(seconds > 0.0) || seconds > 1.0) {
        throw ArgumentException("--frame-time expects seconds above 0 and at most 1, not '" + value + "'.");
    }
    return static_cast<float>(seconds);
}

std::optional<GraphicsBackendKind> DesktopOptions::ParseRenderer(const std::string& value) {
    // "auto" in any case gives the same empty result as leaving --renderer out.
    if (tarvel2d::Invariant::EqualsIgnoreCase(value, "auto")) {
        return std::nullopt;
    }
    std::optional<GraphicsBackendKind> kind = FaultPlan::ParseKind(value);
    if (!kind) {
        throw ArgumentException("Unknown --renderer '" + value +
                                "'. Expected auto, metal, vulkan, angle, gl, opengl or software.");
    }
    return kind;
}

} // namespace lumbrix
