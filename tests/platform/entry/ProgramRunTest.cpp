#include "platform/entry/Program.h"
#include "backends/graphics/SdlCompat.h"
#include "tests/support/HangGuard.h"
#include "tests/support/Needs.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/VulkanSupport.h"
#include "tests/support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs a copy of the built program in its own folder, so its save folder is that folder's.
class ProgramRunTest : public ::testing::Test {
protected:
    int Run(const std::string& environment, const std::string& arguments) {
        return program_.Run(environment + " SDL_AUDIODRIVER=dummy", arguments);
    }

    fs::path Saves() const { return program_.Saves(); }
    std::string Err() const { return program_.Err(); }

    lumbrix::test::ProgramCopy program_;
};

TEST(ProgramEntryTest, TheEntryThreadIsSdlsMainThread) {
    // Another thread asking first would otherwise stay the main thread and lock the devices out.
    std::thread([] { lumbrix::SdlCompat::IsMainThread(); }).join();
    ASSERT_FALSE(lumbrix::SdlCompat::IsMainThread());
    std::ostringstream error;
    // A bad option ends the run early, after the entry has claimed its thread.
    EXPECT_EQ(lumbrix::Program::Main(
                  {"--renderer", "nosuch"}, [](lumbrix::StartupContext&) { return false; }, error),
              2);
    EXPECT_TRUE(lumbrix::SdlCompat::IsMainThread());
}

TEST_F(ProgramRunTest, UnknownRendererPrintsItsMessageAndOpensNothing) {
    EXPECT_EQ(Run("", "--renderer nosuch"), 2);
    EXPECT_EQ(Err(),
              "Unknown --renderer 'nosuch'. Expected auto, metal, vulkan, angle, gl, opengl or software.\n");
    EXPECT_FALSE(fs::exists(Saves()));
}

TEST_F(ProgramRunTest, WithoutADisplayOneLineSaysSoAndTheGameDoesNotRunUnseen) {
    // Unknown options such as --help change nothing; without a display the run ends at once.
    EXPECT_EQ(Run("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--help"), 1);
    const std::string error = Err();
    EXPECT_EQ(error.rfind("No display to open the game's window on", 0), 0u) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_NE(error.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(Saves()));
}

// A display number no X server listens at on this machine.
std::string UnusedDisplay() {
    for (int number = 59;; ++number) {
        const std::string n = std::to_string(number);
        if (!fs::exists("/tmp/.X11-unix/X" + n) && !fs::exists("/tmp/.X" + n + "-lock"))
            return ":" + n;
    }
}

// A window SDL cannot open is one error line naming the display (and the driver, when one was named)
// with SDL's reason, and exit 1: never a run on SDL's offscreen driver that nobody sees, never a
// crash report.
TEST_F(ProgramRunTest, AWindowThatCannotOpenIsOneErrorLineNamingTheDisplay) {
    const std::string display = UnusedDisplay();
    struct Case {
        std::string environment;
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {"-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=" + display,
         {"Cannot open the game's window on the X display '" + display + "' (SDL: x11 not available)"}},
        {"DISPLAY=" + display + " SDL_VIDEODRIVER=nosuchdriver",
         {"Cannot open the game's window on the X display '" + display + "' with SDL's video driver 'nosuchdriver' "
          "(SDL: nosuchdriver not available)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        lumbrix::test::ProgramCopy program(true);
        EXPECT_EQ(program.Run(c.environment + " SDL_AUDIODRIVER=dummy", "--quit-after-frames 1"), 1);
        const std::string log = program.Log();
        const std::string error = program.Err();
        for (const std::string& text : {log, error}) {
            EXPECT_EQ(text.find("Unhandled"), std::string::npos) << text;
            EXPECT_EQ(text.find("Renderer "), std::string::npos) << text;
        }
        // The one line, on the console's error output and in the log.
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        for (const std::string& name : c.named) {
            EXPECT_NE(error.find("[Error] Lumbrix.Host " + name), std::string::npos) << error;
            EXPECT_NE(log.find("[Error] Lumbrix.Host " + name), std::string::npos) << log;
        }
        EXPECT_NE(error.find("xvfb-run -a"), std::string::npos) << error;
    }
}

TEST_F(ProgramRunTest, ASkippedSaveFolderIsNamedInTheLogWithWhereTheSavesWent) {
    // A file where the folder beside the program would be: the documents folder takes the saves.
    std::ofstream(Saves()) << "x";
    // Apart from the home folder, whose path the log hides.
    lumbrix::test::TempFolder home;
    lumbrix::test::TempFolder elsewhere;
    const fs::path documents = elsewhere.Path() / "Documents";
    EXPECT_EQ(Run("HOME='" + home.Path().string() + "' XDG_DOCUMENTS_DIR='" + documents.string() +
                      "' SDL_VIDEODRIVER=nosuchdriver",
                  "--quit-after-frames 1"),
              1);
    std::string log;
    for (const auto& entry : fs::directory_iterator(documents / "Lumbrix_SaveData" / "logs")) {
        log += lumbrix::test::ReadAll(entry.path());
    }
    EXPECT_NE(log.find("[Warning] Lumbrix.Preferences Saves are in " + (documents / "Lumbrix_SaveData").string() +
                       "; passed over " + Saves().string() + " (Not a directory)\n"),
              std::string::npos)
        << log;
}

// A damaged DejaVuSans.ttf beside the program gives way to a copy in the desktop's font folders, named
// in one warning; with no usable copy anywhere the start ends with one line naming every file tried,
// exit code 1 and no crash report.
TEST(ProgramFontsTest, ADamagedFontIsNamedInOneLineAndOnlyNoUsableCopyRefusesTheStart) {
    struct Case {
        const char* name;
        bool systemCopy;
        int exit;
    };
    for (const Case& c : {Case{"with the system's copy", true, 0}, Case{"without another copy", false, 1}}) {
        SCOPED_TRACE(c.name);
        lumbrix::test::ProgramCopy program(true);
        const fs::path font = program.Folder() / "Assets" / "Content" / "fonts" / "DejaVuSans.ttf";
        const fs::path share = program.Folder() / "share";
        fs::create_directories(share / "fonts" / "dejavu");
        if (c.systemCopy) {
            fs::copy_file(font, share / "fonts" / "dejavu" / "DejaVuSans.ttf");
        }
        std::string random(4096, '\0');
        for (std::size_t i = 0; i < random.size(); ++i) {
            random[i] = static_cast<char>((i * 2654435761u) >> 13);
        }
        std::ofstream(font, std::ios::binary | std::ios::trunc) << random;
        // No display is needed to reach the fonts; only the given folders hold fonts.
        EXPECT_EQ(program.Run(
                      "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy HOME='" +
                          (program.Folder() / "home").string() + "' XDG_DATA_HOME= XDG_DATA_DIRS='" +
                          share.string() + "'",
                      "--renderer software --quit-after-frames 2"),
                  c.exit);
        const std::string log = program.Log();
        EXPECT_EQ(log.find("Unhandled"), std::string::npos) << log;
        std::size_t naming = 0;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("Assets/Content/fonts/DejaVuSans.ttf") != std::string::npos) {
                ++naming;
                EXPECT_NE(line.find("not a supported font"), std::string::npos) << line;
            }
        }
        EXPECT_EQ(naming, 1u) << log;
        if (c.exit != 0) {
            const std::string error = program.Err();
            EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
            EXPECT_NE(error.find("The game cannot start: No usable font"), std::string::npos) << error;
        } else {
            EXPECT_NE(log.find("from " + (share / "fonts" / "dejavu" / "DejaVuSans.ttf").string()),
                      std::string::npos)
                << log;
        }
    }
}

// The copy's program started and left running, its output in out.txt and err.txt, or with output
// given: both into a pipe, whose reading end (not blocking) is put there. Its process.
pid_t StartProgram(const lumbrix::test::ProgramCopy& program, const std::vector<std::string>& environment,
                   const std::vector<std::string>& arguments, int* output = nullptr) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable)
        variables.emplace_back(*variable);
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<std::string> words = {"./lumbrix"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const std::string folder = program.Folder().string();
    int ends[2] = {-1, -1};
    if (output != nullptr && pipe(ends) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        const bool redirected = output != nullptr
                                    ? dup2(ends[1], 1) == 1 && dup2(ends[1], 2) == 2
                                    : freopen((folder + "/out.txt").c_str(), "w", stdout) != nullptr &&
                                          freopen((folder + "/err.txt").c_str(), "w", stderr) != nullptr;
        if (output != nullptr) {
            close(ends[0]);
            close(ends[1]);
        }
        if (redirected && chdir(folder.c_str()) == 0)
            execve("./lumbrix", argv.data(), envp.data());
        _exit(127);
    }
    if (output != nullptr) {
        close(ends[1]);
        fcntl(ends[0], F_SETFL, O_NONBLOCK);
        *output = ends[0];
    }
    return pid;
}

// Waits for the run to end: its wait status. Only a run that hangs past the guard is stopped.
int AwaitEnd(pid_t pid) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(lumbrix::test::ChildHangSeconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > guard) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the run hung";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

// A level finished and not yet left is held until the next screen or the end of the run. A closed
// terminal (SIGHUP) ends the run as a closed window does, and an X server that goes away ends it with
// one line and exit code 1: either way the finish is written first. Vulkan presents straight to the
// server's socket, so its run meets the loss as a failed write first.
TEST(ProgramEndsTest, AFinishIsKeptWhenTheTerminalHangsUpOrTheDisplayGoes) {
    struct Case {
        const char* name;
        bool hangUp;
        int exitCode;
        std::string logged;
        std::vector<std::string> renderer{};
        // The output goes into a pipe whose reader goes with the terminal (as `lumbrix | tee` has it).
        bool piped = false;
    };
    const std::string hungUp = "[Information] Lumbrix.Host The terminal hung up: quitting as on a closed window";
    const std::string lost = "[Error] Lumbrix.Host Lost the X display '";
    const Case cases[] = {
        {"the terminal hangs up", true, 0, hungUp},
        {"the terminal hangs up on a pipe", true, 0, hungUp, {}, true},
        {"the X server goes", false, 1, lost},
        // Last: without a driver the case is skipped (a failure under CI=true), and the test with it.
        {"the X server goes under Vulkan", false, 1, lost, {"--renderer", "vulkan"}},
    };
    const char* const given = std::getenv("DISPLAY");
    const std::optional<std::string> before = given != nullptr ? std::optional<std::string>(given) : std::nullopt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto display = std::make_unique<XvfbDisplay>("1280x720x24");
        // Asked on this server, the first time, while it is this process's display.
        const bool noVulkan =
            display->Running() && !c.renderer.empty() && lumbrix::test::VulkanRefusal().has_value();
        // The run is told its server; this process keeps the display it had.
        if (before)
            setenv("DISPLAY", before->c_str(), 1);
        else
            unsetenv("DISPLAY");
        LUMBRIX_NEEDS(display->Running(), "an X server: " << display->Problem());
        LUMBRIX_NEEDS(!noVulkan, "a Vulkan driver");
        const std::string name = display->Display();
        lumbrix::test::ProgramCopy program(true);
        program.PutSample(1090, 0);
        std::vector<std::string> arguments = {"--level", "0", "--frame-time", "0.0166667", "--quit-after-frames",
                                              "1000000"};
        arguments.insert(arguments.end(), c.renderer.begin(), c.renderer.end());
        int output = -1;
        const pid_t pid = StartProgram(
            program, {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0", "DISPLAY=" + name},
            arguments, c.piped ? &output : nullptr);
        ASSERT_GT(pid, 0);
        // The finish is in the game's hands once it is logged; it is written at the next screen.
        bool finished = false;
        int status = 0;
        while (!finished && waitpid(pid, &status, WNOHANG) != pid) {
            char drained[4096];
            while (output >= 0 && read(output, drained, sizeof drained) > 0) {
            }
            finished = program.Log().find("Lumbrix.Flow Finished level 0: stars") != std::string::npos;
            if (!finished)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(finished) << program.Log() << program.Err();
        if (output >= 0)
            close(output);
        if (c.hangUp)
            kill(pid, SIGHUP);
        else
            display.reset();
        status = AwaitEnd(pid);
        const std::string log = program.Log();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode)
            << "wait status " << status << "\n" << log << program.Err();
        const std::string save = lumbrix::test::ReadAll(program.Saves() / "lumbrix_gamesave.json");
        EXPECT_NE(save.find("\"SCORE_0_0\""), std::string::npos) << save;
        EXPECT_NE(save.find("\"UNLOCKED_LEVELS_0\": 1"), std::string::npos) << save;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // Xlib's own words are not the game's: the one line says it.
        const std::string error = program.Err();
        EXPECT_EQ(error.find("X connection"), std::string::npos) << error;
        EXPECT_EQ(error.find("XIO"), std::string::npos) << error;
        // The validation layer checks every Vulkan run, up to its end.
        EXPECT_EQ(log.find("Vulkan validation:"), std::string::npos) << log;
        if (!c.hangUp) {
            EXPECT_NE(log.find("Lost the X display '" + name + "': the game keeps what it holds and closes"),
                      std::string::npos)
                << log;
        }
    }
}

} // namespace
