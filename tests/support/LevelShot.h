#pragma once

// A level drawn by the program's shell on the software device, its last frame written as a picture
// in the build folder. The including source defines stb's image-writer implementation.

#include "engine/content/FileLoader.h"
#include "engine/sound/NullAudioBackend.h"
#include "engine/util/Log.h"
#include "flow/LevelApplication.h"
#include "platform/host/DesktopOptions.h"
#include "platform/host/CanvasShellRenderer.h"
#include "platform/host/MemoryWindowSettings.h"
#include "platform/host/SdlApplication.h"
#include "platform/host/WindowPreferences.h"
#include "tests/support/Needs.h"
#include "tests/support/XvfbDisplay.h"

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace lumbrix::test {

// Keeps what the run logs at the level asked for or above, so a failed run says why.
class ShotErrorLog : public tarvel2d::ILoggerFactory {
public:
    explicit ShotErrorLog(tarvel2d::LogLevel least = tarvel2d::LogLevel::Error) : least_(least) {}
    bool IsEnabled(const std::string&, tarvel2d::LogLevel level) const override { return level >= least_; }
    void Write(const tarvel2d::LogEntry& entry) override { Text += entry.Message + "\n"; }
    std::string Text;

private:
    tarvel2d::LogLevel least_;
};

// How a shell run is set up; the defaults are the build's content in an 800 x 600 window.
struct ShotSetup {
    std::string Content = std::string(LUMBRIX_BUILD_DIR) + "/Assets/Content";
    int Width = 800;
    int Height = 600;
    // Where the shell keeps its saves; the system's temporary folder when empty.
    std::string SaveFolder;
    tarvel2d::LogLevel Logged = tarvel2d::LogLevel::Error;
    // For Run(): the frames the shell plays before it quits.
    int QuitAfterFrames = 0;
    // Makes the application in place of the plain level application.
    std::function<std::unique_ptr<LevelApplication>(int, const std::string&)> Application;
};

// The program's shell playing one level on the software device in the display: either Run() for the
// frames asked, or Start() and Step() frame by frame while the test looks at the live level. Every
// frame is drawn whole, at 1/60 s. The log is kept from construction until Finish(); the shell is
// closed with the object.
class LevelShell {
public:
    LevelShell(const XvfbDisplay& display, int number, const ShotSetup& setup = {})
        : width_(setup.Width), height_(setup.Height), log_(std::make_shared<ShotErrorLog>(setup.Logged)) {
        // The shell reads the texts beside the running program, which here is the test; another
        // test may be making the same link.
        const std::filesystem::path build(LUMBRIX_BUILD_DIR);
        std::error_code ignored;
        std::filesystem::create_directory_symlink(
            build / "Resources", std::filesystem::path(tarvel2d::FileLoader::BaseDirectory()) / "Resources",
            ignored);
        setenv("DISPLAY", display.Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        settings_.SetInt(WindowPreferences::WidthKey, width_);
        settings_.SetInt(WindowPreferences::HeightKey, height_);
        settings_.SetBool(WindowPreferences::MaximizedKey, false);
        settings_.SetBool(WindowPreferences::FullScreenKey, false);
        // A fixed frame time makes every frame whole: the shell waits for the images it draws, so
        // a loaded machine cannot hand the test a frame drawn before its pictures were decoded.
        std::vector<std::string> arguments = {"--renderer", "software", "--frame-time", "0.0166667"};
        if (setup.QuitAfterFrames > 0) {
            arguments.push_back("--quit-after-frames");
            arguments.push_back(std::to_string(setup.QuitAfterFrames));
        }
        options_ = DesktopOptions::Parse(arguments);
        const std::string content = setup.Content;
        auto make = setup.Application;
        shell_ = std::make_unique<SdlApplication>(
            audio_, options_,
            setup.SaveFolder.empty() ? std::filesystem::temp_directory_path().string() : setup.SaveFolder,
            [number, content, make]() -> std::unique_ptr<tarvel2d::Tarvel2DGame> {
                if (make)
                    return make(number, content);
                return std::make_unique<LevelApplication>(number, content);
            },
            &MakeCanvasShellRenderer, settings_);
        previous_ = tarvel2d::Log::Factory();
        tarvel2d::Log::SetFactory(log_);
        shell_->SetCaptureFrames(true);
    }
    LevelShell(const LevelShell&) = delete;
    LevelShell& operator=(const LevelShell&) = delete;
    ~LevelShell() {
        Finish();
        shell_->Dispose();
        SDL_Quit();
    }

    // Plays the frames the setup asked for.
    void Run() { shell_->Run(); }
    // Starts the shell and gives the application its first update, which starts the level.
    void Start() {
        shell_->Start();
        Application().Update(0.0f);
    }
    // One frame of 1/60 s without its drawing: the level plays on as in Step().
    void Advance() {
        shell_->PumpEvents();
        Application().Update(1.0f / 60.0f);
    }
    // One frame of 1/60 s: the events, the update, the drawing; before runs ahead of the update.
    void Step(const std::function<void()>& before = {}) {
        shell_->PumpEvents();
        if (before)
            before();
        Application().Update(1.0f / 60.0f);
        shell_->DrawFrame();
    }
    // Puts the log back as it was; the text kept stays.
    void Finish() {
        if (previous_) {
            tarvel2d::Log::SetFactory(previous_);
            previous_ = nullptr;
        }
    }

    LevelApplication& Application() const { return static_cast<LevelApplication&>(shell_->Game()); }
    SdlApplication& Shell() const { return *shell_; }
    const std::string& Logged() const { return log_->Text; }
    const std::vector<uint8_t>& LastFrame() const { return shell_->LastFrame(); }
    bool WholeFrame() const { return LastFrame().size() == static_cast<std::size_t>(width_) * height_ * 4u; }
    // Writes the last frame as name in the build folder when it is whole.
    void Save(const std::string& name) const { SavePicture(LastFrame(), name, width_, height_); }

    static void SavePicture(const std::vector<uint8_t>& frame, const std::string& name, int width = 800,
                            int height = 600) {
        if (frame.size() == static_cast<std::size_t>(width) * height * 4u)
            stbi_write_png((std::string(LUMBRIX_BUILD_DIR) + "/" + name).c_str(), width, height, 4,
                           frame.data(), width * 4);
    }

private:
    int width_;
    int height_;
    MemoryWindowSettings settings_;
    tarvel2d::NullAudioBackend audio_;
    DesktopOptions options_;
    std::shared_ptr<ShotErrorLog> log_;
    std::shared_ptr<tarvel2d::ILoggerFactory> previous_;
    std::unique_ptr<SdlApplication> shell_;
};

// A suite of shell runs sharing one private display.
class ShotDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display_ = new XvfbDisplay(); }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        LUMBRIX_NEEDS(display_->Running(), "an X server: " << display_->Problem());
    }

    static inline XvfbDisplay* display_ = nullptr;
};

// Shell shots of whole runs, and the pixels counted in them.
class LevelShotTest : public ShotDisplayTest {
protected:
    // Frames the shell draws at the end of Draw(): enough for the kept backdrop and the changed
    // regions to take part.
    static constexpr int DrawnFrames = 10;

    // The last of frames frames of the level, 800 x 600 RGBA, also written as shot. The level plays
    // every frame and the shell draws the last few: under the sanitizers the drawing, not the play,
    // is what costs.
    static std::vector<uint8_t> Draw(int number, int frames, const std::string& shot,
                                     const std::string& content = ShotSetup().Content) {
        ShotSetup setup;
        setup.Content = content;
        LevelShell shell(*display_, number, setup);
        shell.Start();
        for (int frame = 1; frame <= frames; ++frame) {
            if (frame <= frames - DrawnFrames)
                shell.Advance();
            else
                shell.Step();
        }
        shell.Finish();
        EXPECT_FALSE(shell.Application().Failed()) << number << ": " << shell.Logged();
        std::vector<uint8_t> frame = shell.LastFrame();
        shell.Save(shot);
        return frame;
    }

    // The pixels near the colour.
    static std::size_t Count(const std::vector<uint8_t>& frame, int r, int g, int b, int tolerance) {
        return Count(frame, [&](int pr, int pg, int pb) {
            return std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance &&
                   std::abs(pb - b) <= tolerance;
        });
    }
    // The pixels the test accepts.
    static std::size_t Count(const std::vector<uint8_t>& frame,
                             const std::function<bool(int, int, int)>& wanted) {
        std::size_t count = 0;
        for (std::size_t i = 0; i + 3 < frame.size(); i += 4)
            count += wanted(frame[i], frame[i + 1], frame[i + 2]) ? 1 : 0;
        return count;
    }
};

} // namespace lumbrix::test
