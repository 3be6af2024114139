/*
 * Runs a sample level through the desktop shell with the software renderer on an Xvfb display,
 * captures its last frame and writes it as a PNG in the build folder. One display serves the whole
 * suite, and each test skips when it is not running. Draw swaps in an error-keeping logger only
 * for the run, so a failed level reports what it logged. Count measures how many pixels lie near a
 * colour.
 */
#pragma once

// A sample level drawn by the program's shell on the software device, its last frame written as a
// picture in the build folder. The including source defines stb's image-writer implementation.

#include "engine/content/FileLoader.h"
#include "engine/sound/NullAudioBackend.h"
#include "engine/util/Log.h"
#include "flow/LevelApplication.h"
#include "platform/entry/DesktopOptions.h"
#include "platform/host/CanvasShellRenderer.h"
#include "platform/host/MemoryWindowSettings.h"
#include "platform/host/SdlApplication.h"
#include "platform/host/WindowPreferences.h"
#include "tests/support/XvfbDisplay.h"

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lumbrix::test {

// Keeps the errors logged, so a failed run says why.
class ShotErrorLog : public tarvel2d::ILoggerFactory {
public:
    // Only error and higher levels are enabled, so Text gathers errors alone, one per line.
    bool IsEnabled(const std::string&, tarvel2d::LogLevel level) const override {
        return level >= tarvel2d::LogLevel::Error;
    }
    void Write(const tarvel2d::LogEntry& entry) override { Text += entry.Message + "\n"; }
    std::string Text;
};

class LevelShotTest : public ::testing::Test {
protected:
    // One server is shared by every test in the suite through the static pointer.
    static void SetUpTestSuite() { display_ = new XvfbDisplay(); }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    // Without a display the test is skipped rather than failed.
    void SetUp() override {
        if (!display_->Running())
            GTEST_SKIP() << "Xvfb could not start";
    }

    // The last of frames frames of the sample level, 800 x 600 RGBA, also written as shot.
    static std::vector<uint8_t> Draw(int number, int frames, const std::string& shot) {
        // The shell reads the texts beside the running program, which here is the test.
        const std::filesystem::path build(LUMBRIX_BUILD_DIR);
        // The build's Resources folder is linked beside the test binary only when nothing is there
        // yet, so later draws reuse the link.
        const std::filesystem::path besideTest =
            std::filesystem::path(tarvel2d::FileLoader::BaseDirectory()) / "Resources";
        if (!std::filesystem::exists(besideTest))
            std::filesystem::create_directory_symlink(build / "Resources", besideTest);
        // SDL is pointed at the Xvfb display with the x11 driver, and audio uses the dummy driver,
        // so no sound device is needed.
        setenv("DISPLAY", display_->Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        MemoryWindowSettings settings;
        settings.SetInt(WindowPreferences::WidthKey, 800);
        settings.SetInt(WindowPreferences::HeightKey, 600);
        settings.SetBool(WindowPreferences::MaximizedKey, false);
        settings.SetBool(WindowPreferences::FullScreenKey, false);
        tarvel2d::NullAudioBackend audio;
        // With --quit-after-frames, Run returns on its own after that many frames.
        const DesktopOptions options =
            DesktopOptions::Parse({"--renderer", "software", "--quit-after-frames", std::to_string(frames)});
        const std::string content = std::string(LUMBRIX_BUILD_DIR) + "/Assets/Content";
        SdlApplication shell(
            audio, options, std::filesystem::temp_directory_path().string(),
            [number, content] { return std::make_unique<LevelApplication>(number, content); },
            &MakeCanvasShellRenderer, settings);
        auto errors = std::make_shared<ShotErrorLog>();
        const std::shared_ptr<tarvel2d::ILoggerFactory> previous = tarvel2d::Log::Factory();
        // The previous factory is restored right after Run, so logging outside the shot is left as
        // it was.
        tarvel2d::Log::SetFactory(errors);
        shell.SetCaptureFrames(true);
        shell.Run();
        tarvel2d::Log::SetFactory(previous);
        auto& application = static_cast<LevelApplication&>(shell.Game());
        EXPECT_FALSE(application.Failed()) << number << ": " << errors->Text;
        std::vector<uint8_t> frame = shell.LastFrame();
        // The picture is written only when the frame has the full 800 by 600 RGBA size, with rows
        // 3200 bytes apart.
        if (frame.size() == 800u * 600u * 4u)
            stbi_write_png((std::string(LUMBRIX_BUILD_DIR) + "/" + shot).c_str(), 800, 600, 4, frame.data(),
                           800 * 4);
        shell.Dispose();
        // SDL is shut down after the shell is disposed, so a later Draw starts SDL again from the
        // beginning.
        SDL_Quit();
        return frame;
    }

    // The pixels near the colour.
    static std::size_t Count(const std::vector<uint8_t>& frame, int r, int g, int b, int tolerance) {
        std::size_t count = 0;
        // Steps four bytes at a time and ignores alpha. Each of r, g and b must lie within the
        // tolerance, inclusive: a red of 250 matches 255 at a tolerance of 5.
        for (std::size_t i = 0; i + 3 < frame.size(); i += 4)
            count += std::abs(frame[i] - r) <= tolerance && std::abs(frame[i + 1] - g) <= tolerance &&
                             std::abs(frame[i + 2] - b) <= tolerance
                         ? 1
                         : 0;
        return count;
    }

    static inline XvfbDisplay* display_ = nullptr;
};

} // namespace lumbrix::test
