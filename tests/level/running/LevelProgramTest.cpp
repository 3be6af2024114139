// The program with one level (--level N): it starts any sample level in its chapter, refuses numbers
// that are no level, fails cleanly on a broken level file, and draws the level on the software device.

#include "content/levels/LevelXmlReader.h"
#include "engine/sound/NullAudioBackend.h"
#include "flow/LevelApplication.h"
#include "level/LumbrixGame.h"
#include "platform/host/DesktopOptions.h"
#include "platform/host/CanvasShellRenderer.h"
#include "platform/host/MemoryWindowSettings.h"
#include "platform/host/SdlApplication.h"
#include "platform/host/WindowPreferences.h"
#include "tests/support/Needs.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/XvfbDisplay.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using lumbrix::test::ProgramCopy;

class LevelProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display_ = new XvfbDisplay(); }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        LUMBRIX_NEEDS(display_->Running(), "an X server: " << display_->Problem());
    }
    // Leaks inside the system's libraries are not this run's subject.
    static int Run(const ProgramCopy& program, const std::string& arguments) {
        // The environment assignments go in front of the arguments: X11 video on the shared
        // display and the dummy audio driver, so every run shares one X server and needs no sound
        // device.
        return program.Run("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
                               display_->Display(),
                           arguments);
    }

    // Inline, so the class needs no separate definition; it is null before SetUpTestSuite and
    // again after TearDownTestSuite.
    static inline XvfbDisplay* display_ = nullptr;
};

TEST_F(LevelProgramTest, EverySampleStartsInItsChapterAndOtherNumbersAreRefused) {
    // Going by these pairs, the chapter is the hundreds digit of the sample's number: 1105 is
    // chapter 1 and 1500 is chapter 5.
    const std::pair<int, const char*> samples[] = {
        {1005, "Level 1005 loaded (chapter 0, bucket "},
        {1105, "Level 1105 loaded (chapter 1, bucket "},
        {1500, "Level 1500 loaded (chapter 5, bucket "},
    };
    for (const auto& [number, logged] : samples) {
        // Each sample runs in a fresh copy, so one run's log cannot satisfy another run's check.
        ProgramCopy program(true);
        // The run ends by itself after 120 frames; on failure the log and the error output are
        // printed to show why.
        EXPECT_EQ(Run(program,
                      "--renderer software --level " + std::to_string(number) + " --quit-after-frames 120"),
                  0)
            << program.Log() << program.Err();
        // The check stops at "bucket ", so any bucket name passes.
        EXPECT_NE(program.Log().find(logged), std::string::npos) << program.Log();
    }

    // The refused values are a small number, one number beyond the samples, a negative number and
    // a non-number. Each must end with exit code 2 and one exact error line that quotes the
    // argument as given.
    for (const char* number : {"2", "1700", "-5", "x"}) {
        ProgramCopy program;
        EXPECT_EQ(Run(program, std::string("--level ") + number), 2) << number;
        EXPECT_EQ(program.Err(),
                  std::string("--level expects a level of the game, 169 or a sample level from 1000, not '") +
                      number + "'.\n");
    }
}

TEST_F(LevelProgramTest, ABrokenLevelFileEndsTheRunWithOneNamingTheFileAndTheReadersMessage) {
    ProgramCopy program(true);
    // The items element is never closed, so the reader cannot finish the document.
    const std::string broken = "<level __type__=\"Level\"><items";
    // The broken file goes into the plain folder and into both bucket folders, so it is read
    // whichever folder the run picks.
    for (const char* bucket : {"", "16X9/", "4X3/"})
        std::ofstream(program.Folder() / "Assets/Content/Levels" / bucket / "level1005iPhone.xml") << broken;
    std::string message;
    // The same text is read here with the reader itself, to learn the exact message the program
    // must quote.
    try {
        std::istringstream stream(broken);
        lumbrix::LevelXmlReader::Read(stream);
    } catch (const std::exception& error) {
        message = error.what();
    }
    // If the message were empty, the later search for it would prove nothing.
    ASSERT_FALSE(message.empty());

    // A failed load ends with exit code 1, which is not the code 2 given for a refused argument.
    EXPECT_EQ(Run(program, "--renderer software --level 1005 --quit-after-frames 120"), 1) << program.Err();
    const std::string log = program.Log();
    // The path goes on with a bucket folder, so this prefix and the file name with its message are
    // searched for separately.
    EXPECT_NE(log.find("[Error] Lumbrix.Level Level 1005 could not be loaded: Assets/Content/Levels/"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("level1005iPhone.xml: " + message), std::string::npos) << log;
    // The load error is reported through the log and does not escape as an unhandled exception.
    EXPECT_EQ(log.find("Unhandled exception"), std::string::npos) << log;
}

// What the game passes over in a level (an item no processor takes, a clip type it does not know)
// is written to the log at debug level, for the level's author.
TEST_F(LevelProgramTest, WhatTheLevelBuilderPassesOverIsInTheDebugLog) {
    ProgramCopy program(true);
    // Debug level is needed because the passed-over items of level 1004 are logged only there.
    ASSERT_EQ(Run(program, "--renderer software --log-level debug --level 1004 --quit-after-frames 30"), 0)
        << program.Err();
    const std::string log = program.Log();
    EXPECT_NE(log.find("[Debug] Lumbrix.Content Item Not Processed `fooBar` "), std::string::npos) << log;
    EXPECT_NE(log.find("[Debug] Lumbrix.Content type not found NoSuchClip"), std::string::npos) << log;
}

TEST_F(LevelProgramTest, TheLevelDrawsOnTheSoftwareDeviceCoveredByItsArt) {
    // These are set before the shell starts SDL, so that SDL picks up the display and the drivers.
    setenv("DISPLAY", display_->Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The window size is held in memory at 800 by 600, neither maximized nor full screen, so the
    // captured frame has a known size.
    lumbrix::MemoryWindowSettings settings;
    settings.SetInt(lumbrix::WindowPreferences::WidthKey, 800);
    settings.SetInt(lumbrix::WindowPreferences::HeightKey, 600);
    settings.SetBool(lumbrix::WindowPreferences::MaximizedKey, false);
    settings.SetBool(lumbrix::WindowPreferences::FullScreenKey, false);
    tarvel2d::NullAudioBackend audio;
    const lumbrix::DesktopOptions options =
        lumbrix::DesktopOptions::Parse({"--renderer", "software", "--quit-after-frames", "60"});
    lumbrix::SdlApplication shell(
        audio, options, fs::temp_directory_path().string(),
        [] {
            return std::make_unique<lumbrix::LevelApplication>(1005, std::string(LUMBRIX_BUILD_DIR) +
                                                                         "/Assets/Content");
        },
        &lumbrix::MakeCanvasShellRenderer, settings);
    // Without capture, LastFrame would hold no pixels for the checks below.
    shell.SetCaptureFrames(true);
    // The program runs in its own folder, where the string tables of the panels' labels are.
    const fs::path before = fs::current_path();
    // The working folder is put back right after the run, so later tests see the folder they
    // started in.
    fs::current_path(LUMBRIX_BUILD_DIR);
    shell.Run();
    fs::current_path(before);
    // This cast holds because the factory passed to the shell builds a LevelApplication.
    auto& application = static_cast<lumbrix::LevelApplication&>(shell.Game());
    EXPECT_FALSE(application.Failed());
    ASSERT_NE(application.Level(), nullptr);
    EXPECT_EQ(application.Level()->LevelIndex(), 1005);

    const std::vector<uint8_t>& frame = shell.LastFrame();
    // There are 4 bytes of RGBA per pixel: 800 × 600 × 4 = 1,920,000 bytes.
    ASSERT_EQ(frame.size(), 800u * 600u * 4u);
    const std::string shot = std::string(LUMBRIX_BUILD_DIR) + "/level-1005-software.png";
    // The picture is kept in the build folder for a person to look at; each row is 800 × 4 = 3200
    // bytes.
    stbi_write_png(shot.c_str(), 800, 600, 4, frame.data(), 800 * 4);
    // The backgrounds fill the window behind the objects: hardly a pixel is left black.
    std::size_t covered = 0;
    // A pixel counts as covered when its red, green or blue value is above 8; alpha is ignored.
    for (std::size_t i = 0; i < frame.size(); i += 4)
        covered += (frame[i] > 8 || frame[i + 1] > 8 || frame[i + 2] > 8) ? 1 : 0;
    // That means more than 432,000 of the 480,000 pixels.
    EXPECT_GT(covered, 800u * 600u * 9u / 10u);
    // The shell is disposed before SDL_Quit, while SDL is still running.
    shell.Dispose();
    SDL_Quit();
}

} // namespace
