/*
 * Checks the desktop command line from start to finish. Program::Main takes the arguments, a shell
 * callback and an error stream: a bad line returns 2 and prints one message, without running the
 * shell or creating the save folder. DesktopOptions::Parse reads the renderer, frame limits,
 * device losses, injected faults and the shots-only flag. LoggingSetup::ParseLevel reads the log
 * level in a pass of its own, and Parse skips it. A FaultPlan hands each attempt with a backend a
 * callable that throws once at its set point. Program::WithPathsFrom rewrites relative script
 * paths against the folder the program was started from.
 */
#include "platform/host/DesktopOptions.h"
#include "engine/util/Exceptions.h"
#include "progress/Preferences.h"
#include "backends/diagnostics/LoggingSetup.h"
#include "platform/entry/Program.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using lumbrix::DesktopOptions;
using lumbrix::FaultPlan;
using lumbrix::GraphicsBackendKind;
using lumbrix::LoggingSetup;
using lumbrix::Program;
using tarvel2d::LogLevel;
using Args = std::vector<std::string>;

// Every fault parse error ends with this text, after the quoted fault. Its leading "'." closes
// that quote.
const std::string FaultHelp =
    "'. Expected KIND:POINT or KIND:POINT#N, with KIND metal, vulkan, angle, gl, opengl "
    "or software and POINT after-device, before-surface, after-surface.";

TEST(CommandLineTest, BadCommandLinesPrintTheirMessageAndExitWithTwo) {
    struct Case {
        Args args;
        std::string message;
    };
    // Only plain digits are accepted: "+5", " 5", "1.0" and "1,000" all fail. Values above
    // 2147483647 are refused. A point is matched case by case, so "After-device" fails, while the
    // kind is matched without regard to case elsewhere. An occurrence must be 1 or more and must
    // be present after "#".
    const std::vector<Case> cases = {
        {{"--renderer"}, "--renderer needs a value."},
        {{"--renderer", "nosuch"},
         "Unknown --renderer 'nosuch'. Expected auto, metal, vulkan, angle, gl, opengl or software."},
        {{"--renderer", "gl", "--renderer", ""},
         "Unknown --renderer ''. Expected auto, metal, vulkan, angle, gl, opengl or software."},
        {{"--quit-after-frames"}, "--quit-after-frames needs a value."},
        {{"--quit-after-frames", "0"}, "--quit-after-frames expects a frame number of 1 or more, not '0'."},
        {{"--quit-after-frames", "-5"}, "--quit-after-frames expects a frame number of 1 or more, not '-5'."},
        {{"--quit-after-frames", "+5"}, "--quit-after-frames expects a frame number of 1 or more, not '+5'."},
        {{"--quit-after-frames", " 5"}, "--quit-after-frames expects a frame number of 1 or more, not ' 5'."},
        {{"--quit-after-frames", "1.0"},
         "--quit-after-frames expects a frame number of 1 or more, not '1.0'."},
        {{"--quit-after-frames", "99999999999"},
         "--quit-after-frames expects a frame number of 1 or more, not '99999999999'."},
        {{"--quit-after-frames", "2147483648"},
         "--quit-after-frames expects a frame number of 1 or more, not '2147483648'."},
        {{"--lose-device", "1,000"}, "--lose-device expects a frame number of 1 or more, not '1,000'."},
        {{"--lose-device", "3", "--lose-device"}, "--lose-device needs a value."},
        {{"--fail-renderer"}, "--fail-renderer needs a value."},
        {{"--fail-renderer", "gl"}, "Could not read the fault 'gl" + FaultHelp},
        {{"--fail-renderer", "gl:After-device"}, "Could not read the fault 'gl:After-device" + FaultHelp},
        {{"--fail-renderer", "nosuch:after-device"},
         "Could not read the fault 'nosuch:after-device" + FaultHelp},
        {{"--fail-renderer", "gl:after-device#0"}, "Could not read the fault 'gl:after-device#0" + FaultHelp},
        {{"--fail-renderer", "gl:after-device#"}, "Could not read the fault 'gl:after-device#" + FaultHelp},
        {{"--fail-renderer", "gl:after-device#+2"},
         "Could not read the fault 'gl:after-device#+2" + FaultHelp},
        {{"--input-script", "/nonexistent/start.script"}, "--input-script /nonexistent/start.script cannot be read."},
        // A folder opens like a file and reads as nothing.
        {{"--input-script", "/"}, "--input-script / is a folder, not a script."},
        // Without a script there is no shot to draw: every frame would go undrawn.
        {{"--draw-shots-only", "--quit-after-frames", "5"}, "--draw-shots-only needs an --input-script that shoots."},
        {{"--log-level"}, "--log-level needs a value."},
        {{"--log-level", "verbose"},
         "Unknown --log-level 'verbose'. Expected trace, debug, info, warn or error."},
        {{"--log-level=Verbose"},
         "Unknown --log-level 'Verbose'. Expected trace, debug, info, warn or error."},
        {{"--log-level="}, "Unknown --log-level ''. Expected trace, debug, info, warn or error."},
        // The log level is read first, whatever comes before it.
        {{"--renderer", "nosuch", "--log-level", "loud"},
         "Unknown --log-level 'loud'. Expected trace, debug, info, warn or error."},
    };
    // Nothing is opened for a bad command line: not even the save folder.
    const auto saves = lumbrix::Preferences::ProgramFolder() / "Lumbrix_SaveData";
    // The check at the end applies only if no save folder existed before the test.
    const bool savesExisted = std::filesystem::exists(saves);
    for (const Case& c : cases) {
        std::ostringstream error;
        bool shellRan = false;
        // The shell callback only records that it ran. None of these lines may get that far.
        int code = Program::Main(
            c.args,
            [&shellRan](lumbrix::StartupContext&) {
                shellRan = true;
                return false;
            },
            error);
        EXPECT_EQ(code, 2) << c.message;
        // The stream must hold exactly the message followed by one newline.
        EXPECT_EQ(error.str(), c.message + "\n");
        EXPECT_FALSE(shellRan) << c.message;
    }
    if (!savesExisted) {
        EXPECT_FALSE(std::filesystem::exists(saves));
    }
}

TEST(CommandLineTest, NoArgumentsAndUnknownArgumentsGiveTheDefaults) {
    // Unknown arguments are ignored. "--renderer=metal" is not a recognised form, "--RENDERER"
    // does not match, and the "metal" after it is then a stray word like "x".
    for (const Args& args : {Args{}, Args{"-v", "--renderer=metal", "--RENDERER", "metal", "x"}}) {
        DesktopOptions options = DesktopOptions::Parse(args);
        EXPECT_FALSE(options.Renderer().has_value());
        EXPECT_FALSE(options.QuitAfterFrames().has_value());
        EXPECT_TRUE(options.LoseDeviceAt().empty());
        EXPECT_TRUE(options.Faults().Empty());
        EXPECT_FALSE(options.DrawsShotsOnly());
        EXPECT_FALSE(LoggingSetup::ParseLevel(args).has_value());
    }
}

TEST(CommandLineTest, RendererValues) {
    // Renderer values are read without regard to case. "auto" gives the same empty value as no
    // flag at all.
    const std::vector<std::pair<std::string, std::optional<GraphicsBackendKind>>> cases = {
        {"AUTO", std::nullopt},
        {"auto", std::nullopt},
        {"OpenGL", GraphicsBackendKind::OpenGL},
        {"gl", GraphicsBackendKind::OpenGL},
        {"Software", GraphicsBackendKind::Software},
        {"metal", GraphicsBackendKind::Metal},
        {"vulkan", GraphicsBackendKind::Vulkan},
        {"ANGLE", GraphicsBackendKind::Angle},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(DesktopOptions::Parse({"--renderer", value}).Renderer(), expected) << value;
    }
}

TEST(CommandLineTest, LastValueWinsAndDeviceLossesAreSorted) {
    // A later renderer replaces an earlier one, and "auto" clears "software". Device losses
    // accumulate instead: they are sorted and duplicates are kept.
    DesktopOptions options = DesktopOptions::Parse(
        {"--renderer", "software", "--quit-after-frames", "7", "--lose-device", "5", "--renderer", "auto",
         "--lose-device", "2", "--quit-after-frames", "2147483647", "--lose-device", "5"});
    EXPECT_FALSE(options.Renderer().has_value());
    EXPECT_EQ(options.QuitAfterFrames(), 2147483647);
    EXPECT_EQ(options.LoseDeviceAt(), (std::vector<int>{2, 5, 5}));
}

TEST(CommandLineTest, FrameNumbersMayCarryLeadingZeros) {
    // Any value that fits 32 bits counts, however many zeros come first; the range decides, not
    // the number of characters.
    DesktopOptions options = DesktopOptions::Parse(
        {"--quit-after-frames", "000000000000002147483647", "--lose-device", "00000000003"});
    EXPECT_EQ(options.QuitAfterFrames(), 2147483647);
    EXPECT_EQ(options.LoseDeviceAt(), (std::vector<int>{3}));
    // A value of all zeros is 0 and is refused, and leading zeros do not save a value past
    // 2147483647.
    for (const char* refused : {"0000000000000", "00000000002147483648"}) {
        EXPECT_THROW(DesktopOptions::Parse({"--quit-after-frames", refused}), tarvel2d::ArgumentException)
            << refused;
    }
    // The occurrence after "#" is read the same way.
    const auto plan = FaultPlan::ParseOne("gl:after-device#0000000000007");
    EXPECT_EQ(plan.Occurrence, 7);
}

TEST(CommandLineTest, LogLevelFormsAndLastWins) {
    // The level takes either "=value" or a separate value and is read without regard to case.
    // "warn" and "info" map to Warning and Information, and the last occurrence wins.
    const std::vector<std::pair<Args, LogLevel>> cases = {
        {{"--log-level=WARN"}, LogLevel::Warning},
        {{"--log-level", "Trace"}, LogLevel::Trace},
        {{"--log-level", "debug"}, LogLevel::Debug},
        {{"--log-level", "info"}, LogLevel::Information},
        {{"--log-level=error", "--log-level", "info"}, LogLevel::Information},
        {{"--log-level", "info", "--log-level=error"}, LogLevel::Error},
    };
    for (const auto& [args, expected] : cases) {
        EXPECT_EQ(LoggingSetup::ParseLevel(args), expected) << args.front();
        // The options pass skips the level and its value.
        EXPECT_NO_THROW(DesktopOptions::Parse(args));
    }
}

TEST(FaultPlanTest, FaultsFireOnceAtTheirAttemptAndPoint) {
    DesktopOptions options = DesktopOptions::Parse(
        {"--fail-renderer", "GL:after-device", "--fail-renderer", "software:before-surface#2"});
    FaultPlan plan = options.Faults();
    ASSERT_EQ(plan.Faults().size(), 2u);
    // Faults are kept in the order given.
    EXPECT_EQ(plan.Faults()[1].Occurrence, 2);

    // Each call to For stands for one attempt with that backend. The callable it returns is called
    // at each point.
    auto firstGl = plan.For(GraphicsBackendKind::OpenGL);
    EXPECT_NO_THROW(firstGl("before-surface"));
    try {
        firstGl("after-device");
        FAIL() << "the fault did not fire";
    } catch (const tarvel2d::InvalidOperationException& error) {
        // The message names the backend, the point and the attempt number.
        EXPECT_STREQ(error.what(), "Injected failure at OpenGL:after-device#1.");
    }
    // A fault fires only once. The same attempt passing the same point again goes on.
    EXPECT_NO_THROW(firstGl("after-device"));

    auto firstSoftware = plan.For(GraphicsBackendKind::Software);
    EXPECT_NO_THROW(firstSoftware("before-surface"));
    auto secondSoftware = plan.For(GraphicsBackendKind::Software);
    // The second software attempt is the one the "#2" fault aims at.
    EXPECT_THROW(secondSoftware("before-surface"), tarvel2d::InvalidOperationException);
    // A further OpenGL attempt is the second one, and the fault was only for the first.
    EXPECT_NO_THROW(plan.For(GraphicsBackendKind::OpenGL)("after-device"));
}

} // namespace

namespace {

// The entry moves to the program's folder before it reads its options: a script named relative to
// where the program was started is still found there.
TEST(CommandLineTest, ARelativeScriptPathIsReadFromWhereTheProgramWasStarted) {
    namespace fs = std::filesystem;
    lumbrix::test::TempFolder started;
    // The script holds a single line.
    std::ofstream(started.Path() / "start.script") << "10:key:back\n";
    const fs::path before = fs::current_path();
    // The current folder becomes the one the script lies in, so the relative name resolves there.
    fs::current_path(started.Path());
    std::ostringstream error;
    // The bad renderer after it ends the run before anything opens; the script was read by then.
    const int code = Program::Main({"--input-script", "start.script", "--renderer", "nosuch"},
                                   [](lumbrix::StartupContext&) { return false; }, error);
    // The previous folder is restored before any assertion, so a failing check cannot leave the
    // process in the temporary folder.
    fs::current_path(before);
    EXPECT_EQ(code, 2);
    // If the script had not been found, the error would say it cannot be read.
    EXPECT_EQ(error.str().find("cannot be read"), std::string::npos) << error.str();
    EXPECT_NE(error.str().find("Unknown --renderer 'nosuch'"), std::string::npos) << error.str();

    // WithPathsFrom joins each relative --input-script value onto the given folder. Absolute paths
    // and other arguments stay unchanged.
    const std::vector<std::string> args =
        Program::WithPathsFrom({"--input-script", "a/s.txt", "--level", "5", "--input-script", "/abs/s.txt"}, "/home/p");
    EXPECT_EQ(args, (std::vector<std::string>{"--input-script", "/home/p/a/s.txt", "--level", "5", "--input-script",
                                              "/abs/s.txt"}));
}

} // namespace
