// The ropes level drawn by the program's shell on the software device in five styles: the strips'
// colours show in the picture.

#include "engine/sound/NullAudioBackend.h"
#include "engine/util/Log.h"
#include "flow/LevelApplication.h"
#include "level/LumbrixGame.h"
#include "platform/entry/DesktopOptions.h"
#include "platform/host/CanvasShellRenderer.h"
#include "platform/host/MemoryWindowSettings.h"
#include "platform/host/SdlApplication.h"
#include "platform/host/WindowPreferences.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XvfbDisplay.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace lumbrix::test {
namespace {

namespace fs = std::filesystem;

// The build's content with level 1022 copied under the sample numbers of other chapters; the texts
// beside the content, as beside the program.
class RopesContent {
public:
    // Builds a content tree in a temporary folder. Everything in the build's content except Levels
    // is a symlink, so only the level files are real copies. Root is created first so the links
    // have a parent folder.
    RopesContent() {
        const fs::path build(LUMBRIX_BUILD_DIR);
        const fs::path content = build / "Assets/Content";
        fs::create_directories(Root());
        // Resources is linked beside Assets, as it sits in the build, so the shell finds the texts
        // next to the content.
        fs::create_directory_symlink(build / "Resources", folder_.Path() / "Resources");
        for (const fs::directory_entry& entry : fs::directory_iterator(content))
            if (entry.path().filename() != "Levels")
                fs::create_directory_symlink(entry.path(), Root() / entry.path().filename());
        // The empty bucket name makes the folder Levels itself. 16X9 and 4X3 get the same five
        // files, so whichever bucket the shell reads has every number.
        for (const char* bucket : {"", "16X9", "4X3"}) {
            const fs::path folder = Root() / "Levels" / bucket;
            fs::create_directories(folder);
            // 1022 is copied too, because Levels is not linked. The other numbers load the same
            // layout under other chapters' styles, as the cases below use them.
            for (int number : {1022, 1122, 1322, 1522, 1622})
                fs::copy_file(content / "Levels" / bucket / "level1022iPhone.xml",
                              folder / ("level" + std::to_string(number) + "iPhone.xml"));
        }
    }
    fs::path Root() const { return folder_.Path() / "Assets" / "Content"; }

private:
    // Root and all its links live inside this folder, so they last exactly as long as this
    // RopesContent.
    TempFolder folder_;
};

// Keeps the errors logged, so a failed run says why.
class RopesErrorLog : public tarvel2d::ILoggerFactory {
public:
    // Only Error and above reach Write, so Text holds nothing but errors.
    bool IsEnabled(const std::string&, tarvel2d::LogLevel level) const override {
        return level >= tarvel2d::LogLevel::Error;
    }
    void Write(const tarvel2d::LogEntry& entry) override { Text += entry.Message + "\n"; }
    std::string Text;
};

class RopesShellTest : public ::testing::Test {
protected:
    // One Xvfb server serves the whole suite. SetUp skips each test whose display did not start,
    // before Draw would use display_.
    static void SetUpTestSuite() { display_ = new XvfbDisplay(); }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        if (!display_->Running())
            GTEST_SKIP() << "Xvfb could not start";
    }

    // The last frame of a run of the level on the software device, 800 x 600 RGBA.
    static std::vector<uint8_t> Draw(int number, const fs::path& content, const std::string& shot) {
        // These variables are set before the shell is built so SDL opens on the virtual display
        // with x11 video and dummy audio. The last argument, 1, overwrites any value already set.
        setenv("DISPLAY", display_->Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        MemoryWindowSettings settings;
        settings.SetInt(WindowPreferences::WidthKey, 800);
        settings.SetInt(WindowPreferences::HeightKey, 600);
        settings.SetBool(WindowPreferences::MaximizedKey, false);
        settings.SetBool(WindowPreferences::FullScreenKey, false);
        tarvel2d::NullAudioBackend audio;
        // --quit-after-frames 240 makes Run return by itself after 240 frames. The frame then
        // captured is the one the test reads.
        const DesktopOptions options =
            DesktopOptions::Parse({"--renderer", "software", "--quit-after-frames", "240"});
        SdlApplication shell(
            audio, options, fs::temp_directory_path().string(),
            [number, content] { return std::make_unique<LevelApplication>(number, content.string()); },
            &MakeCanvasShellRenderer, settings);
        auto errors = std::make_shared<RopesErrorLog>();
        // The error log replaces the factory only around Run, and the previous one is restored
        // afterwards. Later cases and tests therefore log as before, and the errors reach the
        // message at 284.
        const std::shared_ptr<tarvel2d::ILoggerFactory> previous = tarvel2d::Log::Factory();
        tarvel2d::Log::SetFactory(errors);
        shell.SetCaptureFrames(true);
        shell.Run();
        tarvel2d::Log::SetFactory(previous);
        // The cast holds because the factory lambda above makes a LevelApplication.
        auto& application = static_cast<LevelApplication&>(shell.Game());
        EXPECT_FALSE(application.Failed()) << number << ": " << errors->Text;
        std::vector<uint8_t> frame = shell.LastFrame();
        // The PNG is written only for a full 800 x 600 RGBA frame; any other size is reported by
        // the test's ASSERT.
        if (frame.size() == 800u * 600u * 4u)
            stbi_write_png((std::string(LUMBRIX_BUILD_DIR) + "/" + shot).c_str(), 800, 600, 4, frame.data(),
                           800 * 4);
        // Each run ends its shell and SDL, so the next case starts SDL afresh.
        shell.Dispose();
        SDL_Quit();
        return frame;
    }

    // The pixels the test accepts.
    static std::size_t Count(const std::vector<uint8_t>& frame,
                             const std::function<bool(int, int, int)>& wanted) {
        std::size_t count = 0;
        // Steps four bytes at a time, reading R, G and B and ignoring alpha. The i + 3 bound drops
        // a partial pixel at the end.
        for (std::size_t i = 0; i + 3 < frame.size(); i += 4)
            count += wanted(frame[i], frame[i + 1], frame[i + 2]) ? 1 : 0;
        return count;
    }
    // Each channel must lie within tolerance. For example, (200, 100, 80) is near (0xE0, 0x5A,
    // 0x4A) at 40, since the differences are 24, 10 and 6.
    static bool Near(int r, int g, int b, int wr, int wg, int wb, int tolerance) {
        return std::abs(r - wr) <= tolerance && std::abs(g - wg) <= tolerance &&
               std::abs(b - wb) <= tolerance;
    }

    static inline XvfbDisplay* display_ = nullptr;
};

TEST_F(RopesShellTest, EachStyleDrawsItsStrips) {
    RopesContent content;
    struct Case {
        int Number;
        const char* Shot;
        std::function<bool(int, int, int)> Strip;
        std::size_t Least;
    };
    // Least is a minimum count out of 480000 pixels. The two rope textures get lower floors (150
    // and 100) than the styles drawn in flat colours (400).
    const Case cases[] = {
        // The normal style: the strong rope's red texture.
        {1022, "ropes-normal.png", [](int r, int g, int b) { return Near(r, g, b, 0xE0, 0x5A, 0x4A, 40); },
         150},
        // Black: the cyan gradient from (0, 94, 118) to (0, 254, 254).
        {1122, "ropes-black.png",
         [](int r, int g, int b) { return r < 40 && g > 90 && b > 110 && std::abs(g - b) < 40; }, 400},
        // White: the greys from 0xA0A0A0 to 0xCCCCCC.
        {1322, "ropes-white.png",
         [](int r, int g, int b) { return r == g && g == b && r >= 0xA0 && r <= 0xCC; }, 400},
        // Chapter 6: the one green 0xC3FF13.
        {1622, "ropes-6.png", [](int r, int g, int b) { return Near(r, g, b, 0xC3, 0xFF, 0x13, 24); }, 400},
        // Chapter 5: the strong rope's violet texture.
        {1522, "ropes-5.png", [](int r, int g, int b) { return Near(r, g, b, 0x9A, 0x78, 0xE0, 40); }, 100},
    };
    // The cases run one after another on the same content tree. The ASSERT ends the test at the
    // first frame of the wrong size.
    for (const Case& c : cases) {
        const std::vector<uint8_t> frame = Draw(c.Number, content.Root(), c.Shot);
        ASSERT_EQ(frame.size(), 800u * 600u * 4u) << c.Shot;
        EXPECT_GE(Count(frame, c.Strip), c.Least) << c.Shot;
    }
}

} // namespace
} // namespace lumbrix::test
