#pragma once

#include "engine/sound/IAudioBackend.h"
#include "platform/host/DesktopOptions.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <filesystem>
#include <vector>

namespace lumbrix {

// What the entry hands to the window shell once logging, crash handling and audio are up.
struct StartupContext {
    const DesktopOptions& Options;
    const std::string& SaveFolder;
    tarvel2d::IAudioBackend& Audio;
};

// Builds the shell over the context, runs its main loop and returns true when it abandoned the
// graphics device. The shell decides which game it constructs.
using ShellRunner = std::function<bool(StartupContext& context)>;

// The process entry: working folder, command line, save folder, logs, crash handlers, audio, shell.
class Program {
public:
    static constexpr const char* Title = "Lumbrix";

    // The build's informational version, "unknown" when the build has none.
    static std::string Version();

    // Exit code 0 normal end, 1 graphics abandoned or fatal error, 2 bad command line.
    static int Main(int argc, char** argv, const ShellRunner& shell);
    // The arguments after the program name; bad options are reported on errorOutput.
    static int Main(const std::vector<std::string>& args, const ShellRunner& shell,
                    std::ostream& errorOutput);

    // The arguments with the file paths they name (--input-script) made absolute from the folder the
    // program was started in, since the entry then moves to the program's own folder.
    static std::vector<std::string> WithPathsFrom(std::vector<std::string> args, const std::filesystem::path& folder);
    // Why no window can be opened, or empty: on Linux, with no X or Wayland display named and no video
    // driver chosen, SDL would quietly play the game on its offscreen driver, seen by nobody.
    static std::string DisplayProblem();
    // Has SIGPIPE ignored, unless it is handled already: a lost reader is a failed write, not the end.
    static void IgnoreBrokenPipes();
    static bool Run(const DesktopOptions& options, const std::string& saveFolder, const ShellRunner& shell);
    // The SDL back end, or the silent one (with a warning) when no device opens.
    static std::unique_ptr<tarvel2d::IAudioBackend> OpenAudio();
};

} // namespace lumbrix
