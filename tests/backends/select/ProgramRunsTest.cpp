#include "tests/support/Needs.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/VulkanSupport.h"
#include "tests/support/XvfbDisplay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using lumbrix::test::ProgramCopy;
using lumbrix::test::ReadAll;

// Hides every Vulkan driver from the loader, so these runs take the no-driver path on any machine.
const char* const NoVulkanDriver =
    "VK_ICD_FILENAMES=/nonexistent/icd.json VK_DRIVER_FILES=/nonexistent/icd.json";
const char* const VulkanRefusal = "[Warning] Lumbrix.Host Rejected Vulkan: No usable Vulkan driver: ";
const char* const VulkanGivesWay = "; OpenGL or Software is used instead.";
// Asked for by name, it has nothing to give way to: one error line, and no crash report.
const char* const VulkanForcedRefusal = "[Error] Lumbrix.Host Vulkan (--renderer vulkan) cannot start: No usable "
                                        "Vulkan driver: ";
const char* const VulkanForcedAdvice =
    "; install a Vulkan driver, or start without --renderer vulkan to use OpenGL or Software.\n";
const char* const ForcedCrash = "Unhandled exception";
// Xvfb's OpenGL is Mesa's, drawing on the CPU, so a plain start passes it over for the Software
// device and takes it only when every other kind failed.
const char* const OpenGlOnCpu = "[Warning] Lumbrix.Host Rejected OpenGL: only a CPU OpenGL driver (";

// Each case runs a fresh copy of the built program with its content, so its save folder (beside
// the program) starts empty, on a private X server.
class ProgramRunsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display_ = new XvfbDisplay();
        if (display_->Running()) {
            setenv("SDL_VIDEODRIVER", "x11", 1);
            vulkanRefusal_ = lumbrix::test::VulkanRefusal();
        }
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }

    struct Case {
        std::string name;
        std::string arguments;
        int exitCode;
        std::vector<std::string> logged;
        std::vector<std::string> notLogged{};
        // The marker after the run: "" empty; nullopt: not written at all.
        std::optional<std::string> marker = "";
        // Written before the run.
        std::optional<std::string> markerBefore{};
        bool angleLibraries = false;
        std::string environment{};
    };

    void Check(const Case& c) { Check(c, *display_); }
    void Check(const Case& c, const XvfbDisplay& display) {
        SCOPED_TRACE(c.name);
        ProgramCopy program(true);
        const fs::path saves = program.Saves();
        if (c.markerBefore) {
            fs::create_directories(saves);
            std::ofstream(saves / "renderer.txt", std::ios::binary) << *c.markerBefore;
        }
        if (c.angleLibraries) {
            fs::create_directories(program.Folder() / "angle");
            fs::create_symlink("/usr/lib/x86_64-linux-gnu/libEGL.so.1",
                               program.Folder() / "angle" / "libEGL.so");
            fs::create_symlink("/usr/lib/x86_64-linux-gnu/libGLESv2.so.2",
                               program.Folder() / "angle" / "libGLESv2.so");
        }
        // Leaks inside the system's libraries are not this run's subject.
        const int exitCode =
            program.Run("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
                            display.Display() + " " + c.environment,
                        c.arguments);
        const std::string log = program.Log();
        EXPECT_EQ(exitCode, c.exitCode) << log << program.Err();
        for (const std::string& line : c.logged) {
            EXPECT_NE(log.find(line), std::string::npos) << "missing: " << line << "\n" << log;
        }
        for (const std::string& line : c.notLogged) {
            EXPECT_EQ(log.find(line), std::string::npos) << "unexpected: " << line << "\n" << log;
        }
        // Xlib's raw words for a driver the X server refused never end a run.
        EXPECT_EQ(program.Err().find("X Error of failed request"), std::string::npos) << program.Err();
        // A refusal (no device at all, or none of the kind asked for) is the run's one error line, on
        // the console too: no crash report.
        if (c.exitCode == 1) {
            const std::string error = program.Err();
            size_t lines = 0;
            for (size_t at = error.find("[Error]"); at != std::string::npos; at = error.find("[Error]", at + 1))
                ++lines;
            EXPECT_EQ(lines, 1u) << error;
            EXPECT_EQ(error.find("[Critical]"), std::string::npos) << error;
        }
        // Any Vulkan device the run starts is checked by the validation layer, which must stay quiet.
        EXPECT_EQ(log.find("Vulkan validation:"), std::string::npos) << log;
        if (c.marker) {
            EXPECT_EQ(ReadAll(saves / "renderer.txt"), *c.marker);
        } else {
            EXPECT_FALSE(fs::exists(saves / "renderer.txt"));
        }
    }

    static inline XvfbDisplay* display_ = nullptr;
    // Why Vulkan does not start on this machine; nothing where it does (CI installs a driver).
    static inline std::optional<std::string> vulkanRefusal_;
};

TEST_F(ProgramRunsTest, SelectionFallbackRecoveryAndAbandon) {
    LUMBRIX_NEEDS(display_->Running(), "an X server: " << display_->Problem());
    lumbrix::test::TempFolder drivers;
    const fs::path emptyFile = drivers.Path() / "icd.json";
    std::ofstream{emptyFile};
    const Case cases[] = {
        // Without a Vulkan driver the first choice refuses and says so, OpenGL on its CPU driver
        // is passed over, and the Software device takes over.
        {"plain start without a Vulkan driver",
         "--quit-after-frames 3",
         0,
         {VulkanRefusal, VulkanGivesWay, OpenGlOnCpu, "[Information] Lumbrix.Host Renderer Software, audio",
          "Quitting after 3 frames, as asked"},
         {"Skipping"},
         "",
         std::nullopt,
         false,
         NoVulkanDriver},
        {"Software failing: OpenGL on its CPU driver as the last resort",
         "--fail-renderer software:after-device --quit-after-frames 3",
         0,
         {"Renderer OpenGL, audio", VulkanRefusal,
          "[Warning] Lumbrix.Host Rejected Software: Injected failure at Software:after-device#1."},
         {"Rejected OpenGL"},
         "",
         std::nullopt,
         false,
         NoVulkanDriver},
        // The OpenGL device refused for its driver was the first of its kind; the last resort is the
        // second.
        {"the last resort failing after its device",
         "--fail-renderer software:after-device --fail-renderer opengl:after-device#2 --quit-after-frames 3",
         1,
         {"Passed over: Vulkan (No usable Vulkan driver: ",
          "Software (Injected failure at Software:after-device#1.), OpenGL (Injected failure at "
          "OpenGL:after-device#2.)"},
         {"Renderer ", "only a CPU OpenGL driver"},
         "",
         std::nullopt,
         false,
         NoVulkanDriver},
        // A kind asked for by name that cannot start is one error line saying why and what to do.
        {"a forced kind with a surface fault",
         "--renderer gl --fail-renderer GL:before-surface --quit-after-frames 3",
         1,
         {"[Error] Lumbrix.Host OpenGL (--renderer gl) cannot start: Injected failure at "
          "OpenGL:before-surface#1; install an OpenGL driver, or start without --renderer gl.\n"},
         {"Renderer OpenGL", ForcedCrash, "Passed over"}},
        {"Software forced with a fault",
         "--renderer software --fail-renderer software:after-device --quit-after-frames 3",
         1,
         {"[Error] Lumbrix.Host Software (--renderer software) cannot start: Injected failure at "
          "Software:after-device#1; start without --renderer software.\n"},
         {"Renderer Software", ForcedCrash, "Passed over"}},
        {"Metal forced off macOS",
         "--renderer metal --quit-after-frames 3",
         1,
         {"[Error] Lumbrix.Host Metal (--renderer metal) cannot start: Metal is only available on macOS; use "
          "OpenGL or Software on this platform.\n"},
         {"Renderer ", ForcedCrash, "Passed over"}},
        {"one loss at frame 2",
         "--lose-device 2 --quit-after-frames 4",
         0,
         {"[Warning] Lumbrix.Host Graphics device lost: Loss injected at frame 2.",
          "[Information] Lumbrix.Host Recovered on Software at frame 2 (recovery 1)",
          "Quitting after 4 frames, as asked"},
         {"Abandoning"},
         "",
         std::nullopt,
         false,
         NoVulkanDriver},
        {"five losses at frame 1",
         "--lose-device 1 --lose-device 1 --lose-device 1 --lose-device 1 --lose-device 1 "
         "--quit-after-frames 3",
         1,
         {"Recovered on Software at frame 1 (recovery 4)",
          "[Error] Lumbrix.Host Abandoning: The graphics device was replaced 4 times without drawing a "
          "frame."},
         {"recovery 5", "Quitting after"},
         "",
         std::nullopt,
         false,
         NoVulkanDriver},
        {"a marker naming OpenGL",
         "--quit-after-frames 2",
         0,
         {"[Warning] Lumbrix.Host Skipping OpenGL: the last launch did not survive starting it",
          "Renderer Software, audio"},
         {"Rejected OpenGL"},
         "",
         "\xEF\xBB\xBFOpenGL\r\n",
         false,
         NoVulkanDriver},
        {"a marker naming Software",
         "--quit-after-frames 2",
         0,
         {"[Warning] Lumbrix.Host Skipping Software: the last launch did not survive starting it",
          "Renderer OpenGL, audio"},
         {"Rejected Software"},
         "",
         "Software",
         false,
         NoVulkanDriver},
        // Forced, Vulkan has nothing to fall back to, and its refusal says so.
        {"Vulkan forced without a driver",
         "--renderer vulkan --quit-after-frames 2",
         1,
         {VulkanForcedRefusal, VulkanForcedAdvice},
         {"is used instead", "Renderer ", ForcedCrash, "Passed over"},
         "",
         std::nullopt,
         false,
         NoVulkanDriver},
        {"Vulkan forced with an empty driver list",
         "--renderer vulkan --quit-after-frames 2",
         1,
         {VulkanForcedRefusal, VulkanForcedAdvice},
         {"is used instead", "Renderer ", ForcedCrash, "Passed over"},
         "",
         std::nullopt,
         false,
         "VK_ICD_FILENAMES=" + emptyFile.string() + " VK_DRIVER_FILES=" + emptyFile.string()},
        {"ANGLE without its libraries",
         "--renderer angle --quit-after-frames 2",
         1,
         {"[Error] Lumbrix.Host Angle (--renderer angle) cannot start: The ANGLE libraries are not installed "
          "beside the game; place ANGLE's libraries in angle/ beside the program, or start without --renderer "
          "angle.\n"},
         {ForcedCrash, "Passed over"}},
        {"ANGLE on the system's GLES libraries",
         "--renderer ANGLE --quit-after-frames 2",
         0,
         {"[Information] Lumbrix.Graphics Adapter Angle: ", "OpenGL ES", "Renderer Angle, audio"},
         {},
         "",
         std::nullopt,
         true},
        // ES 3.0 refused, so the second try asks for 2.0, which the canvas cannot draw with.
        {"ANGLE that offers only ES 2.0",
         "--renderer angle --quit-after-frames 2",
         1,
         {"[Error] Lumbrix.Host Angle (--renderer angle) cannot start: The canvas could not resolve the GL "
          "functions. The canvas needs OpenGL 3.2 core or OpenGL ES 3.0; the context is OpenGL ES 2.0"},
         {"Renderer Angle", ForcedCrash, "Passed over"},
         "",
         std::nullopt,
         true,
         "MESA_GLES_VERSION_OVERRIDE=2.0"},
        // The second Software device of the process is the replacement, so recovery moves on.
        {"a fault on the replacement device",
         "--fail-renderer software:after-device#2 --lose-device 1 --quit-after-frames 3",
         0,
         {"Renderer Software, audio", "Graphics device lost: Loss injected at frame 1.",
          "[Warning] Lumbrix.Host Rejected Software: Injected failure at Software:after-device#2.",
          "Recovered on OpenGL at frame 1 (recovery 1)", "Quitting after 3 frames, as asked"},
         {},
         "",
         std::nullopt,
         false,
         NoVulkanDriver},
    };
    for (const Case& c : cases) {
        Check(c);
    }
}

// A driver that kills or hangs the child that tries it first is refused and never started in the game,
// not even as the last resort; a GL library that does not match the X server is refused by the X
// errors it causes, which no longer end the process.
TEST_F(ProgramRunsTest, ADriverThatKillsOrHangsItsStartIsRefusedInOneLine) {
    LUMBRIX_NEEDS(display_->Running(), "an X server: " << display_->Problem());
    const std::string crashVulkan = std::string(NoVulkanDriver) + " LUMBRIX_PROBE_FAULT=crash:vulkan";
    const std::string died = "a test start of its driver in a child process died of signal 11 (Segmentation fault), "
                             "so it is not started here";
    const std::string brokenGl = std::string(NoVulkanDriver) + " LIBGL_DRIVERS_PATH=/nonexistent";
    const std::string glRefused = "The X server refused the GL driver's request X_GLXCreateContext: BadValue";
    const Case cases[] = {
        {"a Vulkan driver that crashes",
         "--quit-after-frames 3",
         0,
         {"[Warning] Lumbrix.Host Rejected Vulkan: " + died, OpenGlOnCpu, "Renderer Software, audio"},
         {"No usable Vulkan driver"},
         "",
         std::nullopt,
         false,
         crashVulkan},
        {"a Vulkan driver that crashes, and Software failing",
         "--fail-renderer software:after-device --quit-after-frames 3",
         0,
         {"Rejected Vulkan: " + died, "Renderer OpenGL, audio"},
         {"No usable Vulkan driver"},
         "",
         std::nullopt,
         false,
         crashVulkan},
        // Stopped, the child never answers: the bound ends it, whatever it was doing before.
        {"an OpenGL driver that hangs",
         "--quit-after-frames 3",
         0,
         {"[Warning] Lumbrix.Host Rejected OpenGL: a test start of its driver in a child process did not finish "
          "within 1 s and was stopped, so it is not started here",
          "Renderer Software, audio"},
         {"only a CPU OpenGL driver"},
         "",
         std::nullopt,
         false,
         std::string(NoVulkanDriver) + " LUMBRIX_PROBE_FAULT=stop:gl LUMBRIX_PROBE_SECONDS=1"},
        {"a GL library that does not match the X server",
         "--quit-after-frames 3",
         0,
         {"[Warning] Lumbrix.Host Rejected OpenGL: " + glRefused, "Renderer Software, audio"},
         {},
         "",
         std::nullopt,
         false,
         brokenGl},
        {"OpenGL asked for where its library does not match the X server",
         "--renderer gl --quit-after-frames 3",
         1,
         {"[Error] Lumbrix.Host OpenGL (--renderer gl) cannot start: " + glRefused,
          "; install an OpenGL driver, or start without --renderer gl.\n"},
         {"Renderer ", ForcedCrash},
         "",
         std::nullopt,
         false,
         brokenGl},
    };
    for (const Case& c : cases) {
        Check(c);
    }
}

// An X screen of 8-bit colour offers no kind a format to draw in: a machine the game cannot draw on,
// told in one line with every kind's reason, not a crash report.
TEST_F(ProgramRunsTest, NoDeviceAtAllIsOneRefusalLine) {
    XvfbDisplay eightBit("1024x768x8");
    // The suite's server stays this process's display: the runs here are told theirs.
    setenv("DISPLAY", display_->Display().c_str(), 1);
    LUMBRIX_NEEDS(eightBit.Running(), "an 8-bit X server: " << eightBit.Problem());
    Check({"a plain start",
           "--quit-after-frames 3",
           1,
           {"[Error] Lumbrix.Host No desktop renderer completed its validation frame. Passed over: ", "Vulkan (",
            "OpenGL (", "Software ("},
           {"Renderer ", ForcedCrash}},
          eightBit);
    // A driver is there: what stops it is the display's colours, and the line says so.
    if (!vulkanRefusal_) {
        Check({"Vulkan asked for",
               "--renderer vulkan --quit-after-frames 3",
               1,
               {"[Error] Lumbrix.Host Vulkan (--renderer vulkan) cannot start: The surface does not support a BGRA8 "
                "non-linear sRGB format (the display shows 8-bit colour); set the display to 24-bit colour, or start "
                "without --renderer vulkan to use OpenGL or Software.\n"},
               {"Renderer ", ForcedCrash, "install a Vulkan driver"}},
              eightBit);
    }
}

// Where a GPU Vulkan driver exists, Vulkan is the first choice and takes part in faults, loss and
// recovery like the others. Where its only driver draws on the CPU (Mesa's, here and on CI), a
// plain start passes it over (and OpenGL on its CPU driver) for the Software device, and it runs
// when asked for by name or when nothing else starts. Without a driver each case shows its refusal.
TEST_F(ProgramRunsTest, VulkanStartsFirstRecoversAndGivesWay) {
    LUMBRIX_NEEDS(display_->Running(), "an X server: " << display_->Problem());
    if (vulkanRefusal_) {
        // No driver, or none that presents to this X server: the same refusal as in this process.
        EXPECT_THAT(*vulkanRefusal_, ::testing::EndsWith(VulkanGivesWay));
        Check({"plain start where Vulkan refuses",
               "--quit-after-frames 3",
               0,
               {"Rejected Vulkan: " + *vulkanRefusal_, OpenGlOnCpu, "Renderer Software, audio"}});
        Check({"Vulkan forced where it refuses",
               "--renderer vulkan --quit-after-frames 120",
               1,
               {"[Error] Lumbrix.Host Vulkan (--renderer vulkan) cannot start: ", VulkanForcedAdvice},
               {ForcedCrash, "Passed over"}});
        return;
    }
    if (const std::optional<std::string> cpuOnly = lumbrix::test::VulkanCpuRefusal()) {
        EXPECT_THAT(*cpuOnly, ::testing::StartsWith("only a CPU Vulkan driver ("));
        const Case cpuCases[] = {
            {"plain start on a CPU driver",
             "--quit-after-frames 3",
             0,
             {"[Warning] Lumbrix.Host Rejected Vulkan: " + *cpuOnly, OpenGlOnCpu,
              "[Information] Lumbrix.Host Renderer Software, audio", "Quitting after 3 frames, as asked"},
             {"Renderer Vulkan"}},
            {"Vulkan forced on a CPU driver",
             "--renderer vulkan --quit-after-frames 120",
             0,
             {"Renderer Vulkan, audio", "Quitting after 120 frames, as asked"},
             {"Rejected"}},
            {"a forced CPU driver lost at frame 2",
             "--renderer vulkan --lose-device 2 --quit-after-frames 4",
             0,
             {"Graphics device lost: Loss injected at frame 2.",
              "[Information] Lumbrix.Host Recovered on Vulkan at frame 2 (recovery 1)"},
             {"Abandoning", "Rejected"}},
            // The refused kinds are tried again in their order: Vulkan before OpenGL.
            {"the CPU driver as the last resort",
             "--fail-renderer software:after-device --quit-after-frames 3",
             0,
             {"Renderer Vulkan, audio", OpenGlOnCpu,
              "Rejected Software: Injected failure at Software:after-device#1."},
             {"Rejected Vulkan"}},
        };
        for (const Case& c : cpuCases) {
            Check(c);
        }
        return;
    }
    const Case cases[] = {
        {"plain start",
         "--quit-after-frames 3",
         0,
         {"[Information] Lumbrix.Graphics Adapter Vulkan: ",
          "[Information] Lumbrix.Host Renderer Vulkan, audio", "Quitting after 3 frames, as asked"},
         {"Rejected", "Skipping"}},
        {"Vulkan forced for 120 frames",
         "--renderer vulkan --quit-after-frames 120",
         0,
         {"Renderer Vulkan, audio", "Quitting after 120 frames, as asked"},
         {"Rejected"}},
        {"one loss at frame 2",
         "--lose-device 2 --quit-after-frames 4",
         0,
         {"Graphics device lost: Loss injected at frame 2.",
          "[Information] Lumbrix.Host Recovered on Vulkan at frame 2 (recovery 1)",
          "Quitting after 4 frames, as asked"},
         {"Abandoning", "Rejected"}},
        {"Vulkan failing after its device",
         "--fail-renderer vulkan:after-device --quit-after-frames 3",
         0,
         {"Renderer Software, audio",
          "[Warning] Lumbrix.Host Rejected Vulkan: Injected failure at Vulkan:after-device#1."}},
        // The surface points come with every acquisition, the validation frame's first.
        {"Vulkan failing before its surface",
         "--fail-renderer vulkan:before-surface --quit-after-frames 3",
         0,
         {"Renderer Software, audio", "Rejected Vulkan: Injected failure at Vulkan:before-surface#1."}},
        // The replacement Vulkan device fails, so recovery moves on to the Software device.
        {"a fault on the replacement Vulkan device",
         "--fail-renderer vulkan:after-surface#2 --lose-device 1 --quit-after-frames 3",
         0,
         {"Renderer Vulkan, audio", "Rejected Vulkan: Injected failure at Vulkan:after-surface#2.",
          "Recovered on Software at frame 1 (recovery 1)"}},
        {"a marker naming Vulkan",
         "--quit-after-frames 2",
         0,
         {"[Warning] Lumbrix.Host Skipping Vulkan: the last launch did not survive starting it",
          "Renderer Software, audio"},
         {"Rejected Vulkan"},
         "",
         "Vulkan"},
    };
    for (const Case& c : cases) {
        Check(c);
    }
}

} // namespace
