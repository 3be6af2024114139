#include "platform/entry/Program.h"
#include "platform/entry/HeapTuning.h"

#include "content/trace/DiagnosticTrace.h"
#include "engine/content/RequiredContentException.h"
#include "engine/sound/NullAudioBackend.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"
#include "backends/diagnostics/BuildInfo.h"
#include "backends/audio/SdlAudioBackend.h"
#include "backends/diagnostics/CrashDialog.h"
#include "backends/diagnostics/CrashHandlers.h"
#include "backends/diagnostics/LoggingSetup.h"
#include "platform/host/HostLog.h"
#include "platform/host/StartRefusedException.h"
#include "backends/graphics/AngleRuntime.h"
#include "backends/graphics/GraphicsProbe.h"
#include "backends/graphics/SdlCompat.h"

#include <SDL.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

namespace lumbrix {

namespace fs = std::filesystem;

std::string Program::Version() {
    return BuildInfo::VersionName();
}

int Program::Main(int argc, char** argv, const ShellRunner& shell) {
    // Before anything allocates: textures and pictures freed later go back to the system.
    HeapTuning::Apply();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    // The program asks a child of its own what the GPU drivers are (GraphicsProbe), and is that child.
    if (!args.empty() && args[0] == GraphicsProbe::Option) {
        SdlCompat::RecordMainThread();
        return GraphicsProbe::Answer({args.begin() + 1, args.end()});
    }
    GraphicsProbe::SetProgram("/proc/self/exe");
    IgnoreBrokenPipes();
    return Main(args, shell, std::cerr);
}

int Program::Main(const std::vector<std::string>& args, const ShellRunner& shell, std::ostream& errorOutput) {
    // SDL's graphics calls belong to this thread; devices check it before each one.
    SdlCompat::RecordMainThread();
    // Content and the icon are found relative to the program, wherever it was started from; a path
    // the user gave stays relative to where the program was started.
    std::error_code ignored;
    const std::vector<std::string> given = WithPathsFrom(args, fs::current_path(ignored));
    fs::path programFolder = Preferences::ProgramFolder();
    if (!programFolder.empty()) {
        fs::current_path(programFolder, ignored);
    }
    // Before logging and audio start their threads: the environment is not to change after.
    AngleRuntime::ExportLibraryPaths(programFolder);

    std::optional<tarvel2d::LogLevel> level;
    std::optional<DesktopOptions> parsed;
    try {
        level = LoggingSetup::ParseLevel(given);
        parsed = DesktopOptions::Parse(given);
    } catch (const tarvel2d::ArgumentException& error) {
        errorOutput << error.what() << '\n';
        errorOutput.flush();
        return 2;
    }
    const DesktopOptions& options = *parsed;
    if (const std::string problem = DisplayProblem(); !problem.empty()) {
        errorOutput << problem << '\n';
        errorOutput.flush();
        return 1;
    }

    const std::string& saveFolder = Preferences::SaveDirectory();

    std::optional<fs::path> logFile;
    std::shared_ptr<LoggerFactory> factory =
        LoggingSetup::Create(saveFolder, level, LoggingSetup::ComposeHeader(Title, Version()),
                             std::chrono::system_clock::now(), logFile);
    tarvel2d::Log::SetFactory(factory);
    DiagnosticTrace::SetSink(DiagnosticTrace::DebugLog());

    CrashDialog::Settings dialog;
    dialog.Title = Title;
    dialog.LogFile = logFile;
    dialog.LogFolder = fs::path(saveFolder) / LoggingSetup::LogFolderName;
    dialog.Enabled = !options.QuitAfterFrames().has_value();
    CrashDialog::Configure(dialog);
    CrashHandlers::Configure(factory);
    CrashHandlers::Install();

    int exitCode = 0;
    try {
        exitCode = Run(options, saveFolder, shell) ? 1 : 0;
    } catch (const tarvel2d::RequiredContentException& missing) {
        // Not a crash: the content cannot be played even after every fallback, and the one line
        // says which files to mend.
        std::string reason = missing.what();
        if (!reason.starts_with("The game cannot start"))
            reason = "The game cannot start: " + reason;
        HostLog::CannotStart(reason);
        CrashDialog::Show(reason);
        exitCode = 1;
    } catch (const StartRefusedException& refused) {
        HostLog::StartRefused(refused.what());
        exitCode = 1;
    } catch (...) {
        CrashHandlers::ReportFatal(std::current_exception());
        exitCode = 1;
    }

    DiagnosticTrace::SetSink({});
    tarvel2d::Log::SetFactory(nullptr);
    factory->Dispose();
    SDL_Quit();
    return exitCode;
}

void Program::IgnoreBrokenPipes() {
    // A write to a reader that is gone (the X server's socket when the server ends, a Vulkan present
    // being such a write; the pipe to a `tee` that closed with the terminal) raises SIGPIPE, whose
    // default ends the game before it can write what it holds. Ignored, the write fails: Xlib's
    // handler learns that the server is gone, a console without its reader stops, and the run ends
    // its own way. One set by whoever started the game stays.
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
        current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);
}

std::string Program::DisplayProblem() {
#if defined(__linux__)
    auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value != nullptr && *value != '\0';
    };
    if (!named("DISPLAY") && !named("WAYLAND_DISPLAY") && !named("SDL_VIDEODRIVER")) {
        return "No display to open the game's window on (DISPLAY and WAYLAND_DISPLAY are unset): run it in a "
               "desktop session or under xvfb-run -a, or set SDL_VIDEODRIVER=offscreen to run it unseen.";
    }
#endif
    return {};
}

std::vector<std::string> Program::WithPathsFrom(std::vector<std::string> args, const fs::path& folder) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--input-script" && !args[i + 1].empty() && fs::path(args[i + 1]).is_relative() &&
            !folder.empty()) {
            args[i + 1] = (folder / args[i + 1]).string();
            ++i;
        }
    }
    return args;
}

bool Program::Run(const DesktopOptions& options, const std::string& saveFolder, const ShellRunner& shell) {
    if (!shell) {
        throw tarvel2d::ArgumentNullException("shell");
    }
    // Both preference files are loaded before the game (and the window, whose placement they hold).
    UserData::Instance();
    std::unique_ptr<tarvel2d::IAudioBackend> audio = OpenAudio();
    StartupContext context{options, saveFolder, *audio};
    bool abandoned = false;
    try {
        abandoned = shell(context);
    } catch (...) {
        audio->Dispose();
        throw;
    }
    audio->Dispose();
    return abandoned;
}

std::unique_ptr<tarvel2d::IAudioBackend> Program::OpenAudio() {
    std::string reason;
    std::unique_ptr<SdlAudioBackend> opened = SdlAudioBackend::TryOpen(reason);
    if (opened) {
        return opened;
    }
    HostLog::AudioUnavailable(reason);
    return std::make_unique<tarvel2d::NullAudioBackend>();
}

} // namespace lumbrix
