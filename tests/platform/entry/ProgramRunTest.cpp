#include "platform/entry/Program.h"
#include "backends/graphics/SdlCompat.h"
#include "tests/support/ProgramCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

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

} // namespace
