#include "platform/host/SdlApplication.h"

#include "engine/sound/NullAudioBackend.h"
#include "platform/host/DesktopOptions.h"
#include "platform/entry/Program.h"
#include "backends/graphics/SdlGlDevice.h"
#include "backends/graphics/SdlSoftwareDevice.h"
#include "platform/host/CanvasShellRenderer.h"
#include "platform/host/MemoryWindowSettings.h"
#include "backends/graphics/SdlCompat.h"
#include "platform/host/SdlGameHost.h"
#include "platform/host/WindowPreferences.h"
#include "platform/probe/ProbeGame.h"
#include "engine/ApplicationController.h"
#include "engine/IGameHost.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Needs.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/VulkanSupport.h"
#include "tests/support/XvfbDisplay.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

using namespace lumbrix;
using lumbrix::test::RecordedKind;
using lumbrix::test::RecordingRenderer;

namespace {

// Every test here opens real windows on its own X server at 1280 x 1024.
class ShellTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // On X only: a failure to reach the server must not pass as a run on the offscreen driver.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        display_ = new XvfbDisplay();
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        LUMBRIX_NEEDS(display_->Running(), "an X server: " << display_->Problem());
        // A windowed 800 x 600 placement saved by an earlier run.
        settings_.SetInt(WindowPreferences::WidthKey, 800);
        settings_.SetInt(WindowPreferences::HeightKey, 600);
        settings_.SetBool(WindowPreferences::MaximizedKey, false);
        settings_.SetBool(WindowPreferences::FullScreenKey, false);
    }
    void TearDown() override { SDL_Quit(); }

    std::unique_ptr<SdlApplication> MakeShell(const DesktopOptions& options,
                                              std::function<void(SdlApplication&, int)> perFrame = {}) {
        auto shell = std::make_unique<SdlApplication>(
            audio_, options, std::filesystem::temp_directory_path().string(),
            [] { return std::make_unique<ProbeGame>(); },
            [this, perFrame]() {
                ShellRenderer renderer;
                auto recording = std::make_unique<RecordingRenderer>();
                recorder_ = recording.get();
                renderer.Renderer = std::move(recording);
                renderer.SetTarget = [this, perFrame](canvas::Canvas& canvas, int width, int height) {
                    targetSize_ = {width, height};
                    clears_.push_back(canvas.GetStats().Clears);
                    if (perFrame) {
                        perFrame(*current_, frame_++);
                    }
                };
                return renderer;
            },
            settings_);
        current_ = shell.get();
        return shell;
    }

    // True where the Vulkan device starts (CI installs a driver); elsewhere its refusal is checked
    // and the Vulkan cases are left out.
    static bool VulkanStarts() {
        std::optional<std::string> refusal = lumbrix::test::VulkanRefusal();
        if (refusal) {
            const std::string tail = "; OpenGL or Software is used instead.";
            EXPECT_TRUE(refusal->size() > tail.size() && refusal->ends_with(tail)) << *refusal;
        }
        return !refusal;
    }

    static void PushWindowEvent(SdlApplication& shell, uint8_t what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        event.window.windowID = shell.Host()->WindowId();
        SDL_PushEvent(&event);
    }

    static inline XvfbDisplay* display_ = nullptr;
    tarvel2d::NullAudioBackend audio_;
    MemoryWindowSettings settings_;
    RecordingRenderer* recorder_ = nullptr;
    SdlApplication* current_ = nullptr;
    std::pair<int, int> targetSize_{0, 0};
    std::vector<uint64_t> clears_; // the canvas's clears so far, as each frame's game draw starts
    int frame_ = 0;
};

TEST_F(ShellTest, EachDeviceRunsTheProbeTitledAndLetterboxed) {
    struct Case {
        const char* name;
        const char* title;
    };
    std::vector<Case> cases = {{"gl", "OpenGL"}, {"software", "Software"}};
    if (VulkanStarts()) {
        cases.push_back({"vulkan", "Vulkan"});
    }
    for (const Case& c : cases) {
        DesktopOptions options = DesktopOptions::Parse({"--renderer", c.name, "--quit-after-frames", "3"});
        auto shell = MakeShell(options);
        shell->SetCaptureFrames(true);
        shell->Run();

        EXPECT_EQ(shell->FramesDrawn(), 3) << c.name;
        EXPECT_FALSE(shell->Abandoned());
        EXPECT_EQ(std::string(SDL_GetWindowTitle(shell->Device()->Window())),
                  "Lumbrix v" + Program::Version() + " | " + c.title);

        // The back buffer is the display (a windowed start); the 800 x 600 window letterboxes it.
        const tarvel2d::Letterbox& box = shell->Host()->Letterbox();
        EXPECT_EQ(shell->Host()->ClientSize(), (tarvel2d::Point{1280, 1024}));
        EXPECT_EQ(box.WindowSize, tarvel2d::Vector2(800, 600));
        EXPECT_FLOAT_EQ(box.Scale, 600.0f / 1024.0f);
        EXPECT_FLOAT_EQ(box.Offset.X, 25.0f);
        EXPECT_FLOAT_EQ(box.Offset.Y, 0.0f);
        EXPECT_EQ(targetSize_, std::make_pair(1280, 1024));

        // Black bars left and right, the game's background colour inside.
        const std::vector<uint8_t>& frame = shell->LastFrame();
        ASSERT_EQ(frame.size(), 800u * 600u * 4u);
        auto pixel = [&](int x, int y) {
            const uint8_t* p = &frame[(static_cast<size_t>(y) * 800 + x) * 4];
            return std::array<int, 4>{p[0], p[1], p[2], p[3]};
        };
        EXPECT_EQ(pixel(10, 300), (std::array<int, 4>{0, 0, 0, 255})) << c.name;
        EXPECT_EQ(pixel(790, 300), (std::array<int, 4>{0, 0, 0, 255})) << c.name;
        EXPECT_EQ(pixel(400, 300), (std::array<int, 4>{30, 34, 60, 255})) << c.name;
        std::string shot = std::string(LUMBRIX_BUILD_DIR) + "/window-letterbox-" + c.name + ".png";
        stbi_write_png(shot.c_str(), 800, 600, 4, frame.data(), 800 * 4);

        // The probe scene reached the renderer: sprites and the primitive fan.
        ASSERT_NE(recorder_, nullptr);
        EXPECT_GT(recorder_->Count(RecordedKind::DrawTriangles), 0);

        auto& game = static_cast<ProbeGame&>(shell->Game());
        ASSERT_GE(game.Updates(), 1);
        EXPECT_EQ(game.UpdateSeconds().front(), 0.0f);
        shell.reset();
        SDL_Quit();
    }
}

TEST_F(ShellTest, FocusLossDeactivatesOnceAndTheNextUpdateExcludesThePause) {
    using Clock = std::chrono::steady_clock;
    DesktopOptions options = DesktopOptions::Parse({"--renderer", "software", "--quit-after-frames", "40"});
    int deactivationsBefore = -1;
    size_t updatesBeforeLoss = 0;
    // When focus came back, and after each drawn frame how many updates had run by then.
    std::atomic<Clock::rep> regainedAt{0};
    std::vector<std::pair<Clock::time_point, size_t>> frames;
    // Unfocused the shell draws no frame of its own, so focus comes back from another thread.
    std::thread regain;
    auto shell = MakeShell(options, [&](SdlApplication& app, int frame) {
        auto& game = static_cast<ProbeGame&>(app.Game());
        frames.emplace_back(Clock::now(), game.UpdateSeconds().size());
        if (frame == 0) {
            PushWindowEvent(app, SDL_WINDOWEVENT_FOCUS_GAINED);
        } else if (frame == 3) {
            deactivationsBefore = game.Deactivations();
            updatesBeforeLoss = game.UpdateSeconds().size();
            PushWindowEvent(app, SDL_WINDOWEVENT_FOCUS_LOST);
            PushWindowEvent(app, SDL_WINDOWEVENT_FOCUS_LOST);
        } else if (frame == 4 && !regain.joinable()) {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            event.window.windowID = app.Host()->WindowId();
            regain = std::thread([event, &regainedAt]() mutable {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                regainedAt = Clock::now().time_since_epoch().count();
                SDL_PushEvent(&event);
            });
        }
    });
    // Every focused frame drawn, even one that repeats the picture, so the frame numbers advance.
    shell->SetCaptureFrames(true);
    shell->Run();
    if (regain.joinable()) {
        regain.join();
    }

    auto& game = static_cast<ProbeGame&>(shell->Game());
    EXPECT_EQ(game.Deactivations(), deactivationsBefore + 1);
    // While inactive (about a dozen passes of 20 ms) no update ran; counted by the game itself, so
    // a focus event of the server's own arriving late under load cannot change the count.
    const std::vector<float>& seconds = game.UpdateSeconds();
    ASSERT_GT(seconds.size(), updatesBeforeLoss + 1);
    EXPECT_EQ(game.UpdatesWhileInactive(), 0);
    ASSERT_NE(regainedAt.load(), 0);
    // The updates after the regain add up to no more than the time from the regain to the last
    // frame drawn after them. Carrying the pause would add its 250 ms; a slow machine only stretches
    // the wall time, so this holds under any load. Updates drawn before the regain (the window
    // finishing what moved) are not counted: they took their time before it.
    const Clock::time_point regained{Clock::duration{regainedAt.load()}};
    const auto& [lastFrameAt, updatesByThen] = frames.back();
    ASSERT_GT(updatesByThen, updatesBeforeLoss);
    size_t updatesAtRegain = updatesBeforeLoss;
    for (const auto& [at, updates] : frames) {
        if (at < regained) {
            updatesAtRegain = std::max(updatesAtRegain, updates);
        }
    }
    ASSERT_GT(updatesByThen, updatesAtRegain);
    double sum = 0.0;
    for (size_t i = updatesAtRegain; i < updatesByThen; ++i) {
        sum += seconds[i];
    }
    EXPECT_LE(sum, std::chrono::duration<double>(lastFrameAt - regained).count() + 1e-4)
        << "updates after the regain " << updatesByThen - updatesAtRegain;
}

// Unfocused nothing updates: the shell draws once for the focus change, then only when the window
// loses its picture (expose, resize); the passes between draw nothing.
TEST_F(ShellTest, UnfocusedTheShellDrawsOnlyWhenThePictureIsLost) {
    DesktopOptions options = DesktopOptions::Parse({"--renderer", "software", "--quit-after-frames", "30"});
    int updatesAtLoss = -1;
    auto shell = MakeShell(options, [&](SdlApplication& app, int frame) {
        auto& game = static_cast<ProbeGame&>(app.Game());
        if (frame == 0) {
            PushWindowEvent(app, SDL_WINDOWEVENT_FOCUS_GAINED);
        } else if (frame == 3) {
            PushWindowEvent(app, SDL_WINDOWEVENT_FOCUS_LOST);
        } else if (frame == 4) {
            updatesAtLoss = game.Updates();
            PushWindowEvent(app, SDL_WINDOWEVENT_EXPOSED);
        } else if (frame == 5) {
            PushWindowEvent(app, SDL_WINDOWEVENT_SIZE_CHANGED);
        }
    });
    shell->SetCaptureFrames(true);
    shell->Run();

    auto& game = static_cast<ProbeGame&>(shell->Game());
    // Four focused frames, the one after the loss, one after the expose, one after the resize.
    EXPECT_EQ(shell->FramesDrawn(), 7);
    EXPECT_EQ(game.Updates(), updatesAtLoss);
}

// The probe with something on its way after each focus loss: it settles after a number of
// updates, or never.
class SettlingGame : public ProbeGame {
public:
    explicit SettlingGame(int updates) : settlesAfter_(updates) {}
    void OnDeactivated() override {
        ProbeGame::OnDeactivated();
        sinceLoss_ = 0;
    }
    void Update(float seconds) override {
        ProbeGame::Update(seconds);
        ++sinceLoss_;
    }
    bool Settling() const override { return settlesAfter_ < 0 || sinceLoss_ < settlesAfter_; }

private:
    int settlesAfter_;
    int sinceLoss_ = 0;
};

// Unfocused, a game whose picture is still on its way goes on updating and drawing at the frame
// time until it says it has arrived, then idles; one that never arrives stops after the shell's
// bound of update time.
TEST_F(ShellTest, UnfocusedTheShellRunsUntilTheGameHasSettled) {
    struct Case {
        int settlesAfter;
        const char* frameTime;
        int updatesUnfocused;
    };
    const int bounded = static_cast<int>(SdlApplication::MaxSettlingSeconds / 0.5f);
    for (const Case& c : {Case{12, "0.02", 12}, Case{-1, "0.5", bounded}}) {
        SCOPED_TRACE(c.settlesAfter);
        DesktopOptions options = DesktopOptions::Parse(
            {"--renderer", "software", "--frame-time", c.frameTime, "--quit-after-frames", "60"});
        int updatesAtLoss = -1;
        int drawnAtLoss = -1;
        SdlApplication shell(
            audio_, options, std::filesystem::temp_directory_path().string(),
            [&c] { return std::make_unique<SettlingGame>(c.settlesAfter); },
            [&]() {
                ShellRenderer renderer;
                renderer.Renderer = std::make_unique<RecordingRenderer>();
                renderer.SetTarget = [&](canvas::Canvas&, int, int) {
                    SdlApplication& app = *current_;
                    const int frame = frame_++;
                    if (frame == 0) {
                        PushWindowEvent(app, SDL_WINDOWEVENT_FOCUS_GAINED);
                    } else if (frame == 3) {
                        updatesAtLoss = static_cast<ProbeGame&>(app.Game()).Updates();
                        drawnAtLoss = app.FramesDrawn();
                        PushWindowEvent(app, SDL_WINDOWEVENT_FOCUS_LOST);
                    }
                };
                return renderer;
            },
            settings_);
        current_ = &shell;
        frame_ = 0;
        shell.SetCaptureFrames(true);
        shell.Run();

        auto& game = static_cast<ProbeGame&>(shell.Game());
        ASSERT_EQ(game.Deactivations(), 1);
        ASSERT_GE(updatesAtLoss, 0);
        // The frame being drawn at the loss updated before it; each settling update draws its frame.
        EXPECT_EQ(game.Updates() - updatesAtLoss, c.updatesUnfocused);
        EXPECT_EQ(shell.FramesDrawn() - drawnAtLoss, c.updatesUnfocused + 1);
        for (size_t i = static_cast<size_t>(updatesAtLoss); i < game.UpdateSeconds().size(); ++i) {
            EXPECT_FLOAT_EQ(game.UpdateSeconds()[i], std::stof(c.frameTime));
        }
        shell.Dispose();
        SDL_Quit();
    }
}

TEST_F(ShellTest, TheProbeSceneDrawsThroughTheCanvasOnEachDevice) {
    std::vector<std::string> names = {"gl", "software"};
    if (VulkanStarts()) {
        names.push_back("vulkan");
    }
    std::map<std::string, std::vector<uint8_t>> frames;
    for (const std::string& name : names) {
        DesktopOptions options = DesktopOptions::Parse({"--renderer", name, "--quit-after-frames", "5"});
        SdlApplication shell(
            audio_, options, std::filesystem::temp_directory_path().string(),
            [] { return std::make_unique<ProbeGame>(); }, &MakeCanvasShellRenderer, settings_);
        shell.SetCaptureFrames(true);
        shell.Run();
        ASSERT_EQ(shell.FramesDrawn(), 5) << name;

        const std::vector<uint8_t>& frame = shell.LastFrame();
        ASSERT_EQ(frame.size(), 800u * 600u * 4u);
        std::string shot = std::string(LUMBRIX_BUILD_DIR) + "/window-probe-" + name + ".png";
        stbi_write_png(shot.c_str(), 800, 600, 4, frame.data(), 800 * 4);

        // Inside the letterbox the sprites and the fan cover part of the background colour.
        int covered = 0;
        for (int y = 0; y < 600; y += 4) {
            for (int x = 26; x < 774; x += 4) {
                const uint8_t* p = &frame[(static_cast<size_t>(y) * 800 + x) * 4];
                covered += (p[0] != 30 || p[1] != 34 || p[2] != 60) ? 1 : 0;
            }
        }
        EXPECT_GT(covered, 500) << name;
        frames[name] = frame;
        shell.Dispose();
        SDL_Quit();
    }
    // Vulkan shows the canvas's frame through its own images: the picture OpenGL draws, give or
    // take a rounding step where the two rasterise an edge apart.
    if (frames.count("vulkan") != 0) {
        const std::vector<uint8_t>& gl = frames["gl"];
        const std::vector<uint8_t>& vulkan = frames["vulkan"];
        ASSERT_EQ(gl.size(), vulkan.size());
        size_t differing = 0;
        for (size_t i = 0; i < gl.size(); i += 4) {
            int most = 0;
            for (size_t c = 0; c < 4; ++c) {
                most =
                    std::max(most, std::abs(static_cast<int>(gl[i + c]) - static_cast<int>(vulkan[i + c])));
            }
            differing += most > 8 ? 1 : 0;
        }
        EXPECT_LE(differing, gl.size() / 4 / 200) << "pixels differing by more than 8 of 255";
    }
}

// The probe scene over a still picture that fills the window, with a small sprite on top that the
// test moves between two places.
class BackdropGame : public ProbeGame {
public:
    std::shared_ptr<tarvel2d::Sprite> Backdrop;
    std::shared_ptr<tarvel2d::Sprite> Mover;

protected:
    std::shared_ptr<tarvel2d::RootNode> CreateRootNode() override {
        auto root = ProbeGame::CreateRootNode();
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 16; ++i) {
            rgba.insert(rgba.end(), {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 12), 90, 255});
        }
        int length = 0;
        unsigned char* png = stbi_write_png_to_mem(rgba.data(), 16, 4, 4, 4, &length);
        std::istringstream stream(std::string(reinterpret_cast<const char*>(png), static_cast<size_t>(length)));
        STBIW_FREE(png);
        std::shared_ptr<tarvel2d::ITexture> texture = Controller()->Renderer().CreateTexture(stream);
        const tarvel2d::Point size = Controller()->Host().ClientSize();
        Backdrop = std::make_shared<tarvel2d::Sprite>(texture);
        Backdrop->SetScaleVec({size.X / 3.0f, size.Y / 3.0f});
        root->AddChild(Backdrop, -1);
        Mover = std::make_shared<tarvel2d::Sprite>(texture);
        Mover->SetScale(10.0f);
        root->AddChild(Mover, 1);
        return root;
    }
};

// Two pictures of the same size that differ nowhere by more than a rounding step, and in few pixels.
bool SameButForRounding(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int step = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
        if (step > 1) {
            return false;
        }
        differing += step;
    }
    return differing <= a.size() / 4 / 1000;
}

TEST_F(ShellTest, LeadingDrawsThatStandStillAreKeptAndTheirPictureIsTheSame) {
    for (const std::string name : {"gl", "software"}) {
        // A set frame time makes the shell wait for its images, so the first frame counted is whole
        // however slowly a loaded machine decodes them.
        DesktopOptions options = DesktopOptions::Parse({"--renderer", name, "--frame-time", "0.0166667"});
        SdlApplication shell(
            audio_, options, std::filesystem::temp_directory_path().string(),
            [] { return std::make_unique<BackdropGame>(); }, &MakeCanvasShellRenderer, settings_);
        shell.Start();
        shell.SetCaptureFrames(true);
        auto& game = static_cast<BackdropGame&>(shell.Game());
        std::vector<std::vector<uint8_t>> pictures;
        std::vector<uint64_t> draws;
        for (int frame = -1; frame < 6; ++frame) {
            shell.PumpEvents();
            game.Update(1.0f / 60.0f);
            ASSERT_NE(game.Mover, nullptr);
            // The still picture moves in place once, so that the first frame counted draws everything.
            game.Backdrop->SetPosition({400.0f + (frame < 0 ? 1.0f : 0.0f), 300.0f});
            game.Mover->SetPosition(frame % 2 == 0 ? tarvel2d::Vector2{200, 150} : tarvel2d::Vector2{420, 330});
            if (frame < 0) {
                shell.DrawFrame();
                continue;
            }
            const uint64_t before = shell.Device()->Canvas().GetStats().Draws;
            shell.DrawFrame();
            draws.push_back(shell.Device()->Canvas().GetStats().Draws - before);
            pictures.push_back(shell.LastFrame());
        }
        ASSERT_EQ(pictures[0].size(), 800u * 600u * 4u) << name;
        // The first frame draws everything; the second keeps the still draws aside and copies them
        // in; from then on the copy stands for them.
        EXPECT_EQ(draws[1], draws[0] + 1) << name;
        for (int frame = 2; frame < 6; ++frame) {
            EXPECT_EQ(draws[frame], draws[2]) << name << " frame " << frame;
        }
        EXPECT_LT(draws[2], draws[0]) << name;
        EXPECT_FALSE(SameButForRounding(pictures[0], pictures[1])) << name;
        for (int frame = 2; frame < 6; ++frame) {
            EXPECT_TRUE(SameButForRounding(pictures[frame], pictures[frame % 2])) << name << " frame " << frame;
        }
        shell.Dispose();
        SDL_Quit();
    }
}

TEST_F(ShellTest, F11AndAltReturnToggleFullScreenButAKeyRepeatDoesNot) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("Lumbrix", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800,
                                          600, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    // The private X server runs no window manager, so full screen never waits for one.
    EXPECT_FALSE(SdlCompat::HasWindowManager(window));
    {
        SdlGameHost host(window, settings_);
        ASSERT_FALSE(host.IsFullScreen());
        auto key = [&](SDL_Keycode code, uint16_t mod, uint8_t repeat) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.repeat = repeat;
            e.key.keysym.sym = code;
            e.key.keysym.mod = mod;
            host.HandleEvent(e);
        };
        key(SDLK_F11, KMOD_NONE, 0);
        EXPECT_TRUE(host.IsFullScreen());
        key(SDLK_F11, KMOD_NONE, 1); // held: the repeat does not toggle back
        EXPECT_TRUE(host.IsFullScreen());
        key(SDLK_RETURN, KMOD_LALT, 0);
        EXPECT_FALSE(host.IsFullScreen());
        key(SDLK_RETURN, KMOD_NONE, 0);
        EXPECT_FALSE(host.IsFullScreen());
        // The placement keeps the saved windowed size throughout.
        EXPECT_EQ(host.Placement().Width(), 800);
        EXPECT_EQ(host.Placement().Height(), 600);
    }
    SDL_DestroyWindow(window);
}

TEST_F(ShellTest, TheProgramRunsEachRendererAndExitsCleanly) {
    std::vector<std::string> names = {"gl", "software"};
    if (VulkanStarts()) {
        names.push_back("vulkan");
    }
    for (const std::string& name : names) {
        // Only the game's own leaks matter here; the X and GL libraries keep records until exit.
        std::string command = "cd '" + std::string(LUMBRIX_BUILD_DIR) +
                              "' && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ./lumbrix --renderer " +
                              name + " --quit-after-frames 3 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << "\n" << output;
        std::string kind = name == "gl" ? "OpenGL" : (name == "software" ? "Software" : "Vulkan");
        EXPECT_NE(output.find("Renderer " + kind + ", audio on"), std::string::npos) << output;
        EXPECT_NE(output.find("Quitting after 3 frames, as asked"), std::string::npos) << output;
    }
}

TEST_F(ShellTest, DevicesGuardFramesThreadsAndDisposal) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (const char* name : {"gl", "software"}) {
        std::vector<std::string> points;
        auto fault = [&points](const std::string& point) { points.push_back(point); };
        std::unique_ptr<SdlGraphicsDevice> device;
        if (std::string(name) == "gl") {
            device = std::make_unique<SdlGlDevice>(fault, &GlContextProfile::Desktop());
        } else {
            device = std::make_unique<SdlSoftwareDevice>(fault);
        }
        device->Initialize();
        EXPECT_EQ(points, std::vector<std::string>{"after-device"}) << name;
        try {
            device->ReadPixels();
            ADD_FAILURE() << name;
        } catch (const tarvel2d::InvalidOperationException& error) {
            EXPECT_STREQ(error.what(), "No frame is acquired.");
        }

        SDL_ShowWindow(device->Window());
        ASSERT_TRUE(device->AcquireFrame()) << name;
        ASSERT_TRUE(device->AcquireFrame()) << name; // the same size keeps the surface
        EXPECT_EQ(points, (std::vector<std::string>{"after-device", "before-surface", "after-surface"}))
            << name;

        // A window one pixel wider rebuilds the surface at the next acquire, on the same canvas:
        // programs compiled for the old size are not compiled again.
        device->Canvas().DrawRect({0, 0, 10, 10}, canvas::Paint{});
        const canvas::Canvas* canvasBefore = &device->Canvas();
        const size_t programsBefore = device->Canvas().GetStats().ProgramsBuilt;
        SDL_SetWindowSize(device->Window(), 801, 600);
        SdlCompat::SyncWindow(device->Window());
        ASSERT_TRUE(device->AcquireFrame()) << name;
        EXPECT_EQ(device->Width(), 801) << name;
        EXPECT_EQ(points.size(), 5u) << name;
        EXPECT_EQ(&device->Canvas(), canvasBefore) << name;
        EXPECT_EQ(device->Canvas().Width(), 801) << name;
        device->Canvas().DrawRect({0, 0, 10, 10}, canvas::Paint{});
        EXPECT_EQ(device->Canvas().GetStats().ProgramsBuilt, programsBefore) << name;
        if (auto* software = dynamic_cast<SdlSoftwareDevice*>(device.get())) {
            // X gives the window a surface of its own memory to copy frames into.
            EXPECT_TRUE(software->DrawsIntoWindowSurface());
        }
        device->Canvas().Clear(0xFF336699u);
        device->Flush();
        std::vector<uint8_t> pixels = device->ReadPixels();
        ASSERT_EQ(pixels.size(), 801u * 600u * 4u);
        EXPECT_EQ(pixels[0], 0x33);
        EXPECT_EQ(pixels[2], 0x99);
        device->Present();

        std::string fromOtherThread;
        std::thread other([&] {
            try {
                device->Flush();
            } catch (const std::exception& error) {
                fromOtherThread = error.what();
            }
        });
        other.join();
        EXPECT_EQ(fromOtherThread, "SDL graphics must run on the main thread.") << name;

        device->Dispose();
        device->Dispose(); // the second call does nothing
        EXPECT_EQ(device->Window(), nullptr);
        EXPECT_THROW(device->AcquireFrame(), tarvel2d::ObjectDisposedException);
    }
}

TEST_F(ShellTest, AGlDeviceTriedOrRefusedLeavesSdlVideoAndItsOtherWindowsAlone) {
    // Starting video again can miss the display server on a busy machine: trying devices in any
    // order must not do it. Quitting video would take this window with it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* other = SDL_CreateWindow("other", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    const uint32_t otherId = SDL_GetWindowID(other);
    for (const char* refusedAt : {"", "after-device"}) {
        auto fault = [refusedAt](const std::string& point) {
            if (point == refusedAt) {
                throw tarvel2d::InvalidOperationException("refused at " + point);
            }
        };
        SdlGlDevice device(fault, &GlContextProfile::Desktop());
        if (*refusedAt == '\0') {
            device.Initialize();
            device.Dispose();
        } else {
            EXPECT_THROW(device.Initialize(), tarvel2d::InvalidOperationException);
        }
        EXPECT_EQ(SDL_GetWindowFromID(otherId), other) << refusedAt;
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << refusedAt;
    }
    SDL_DestroyWindow(other);
}

TEST_F(ShellTest, ALetterboxThatFillsTheWindowIsClearedOnceAndFramesArePaced) {
    struct Case {
        int width, height;
        uint64_t clearsPerFrame;
    };
    // The back buffer is the 1280 x 1024 display: a window of the same shape has no bars.
    for (const Case& c : {Case{640, 512, 1}, Case{800, 600, 2}}) {
        settings_.SetInt(WindowPreferences::WidthKey, c.width);
        settings_.SetInt(WindowPreferences::HeightKey, c.height);
        clears_.clear();
        frame_ = 0;
        DesktopOptions options =
            DesktopOptions::Parse({"--renderer", "software", "--quit-after-frames", "6"});
        auto shell = MakeShell(options, [](SdlApplication& app, int frame) {
            if (frame == 0) {
                PushWindowEvent(app, SDL_WINDOWEVENT_FOCUS_GAINED);
            }
        });
        shell->SetCaptureFrames(true);
        shell->Run();
        ASSERT_EQ(clears_.size(), 6u);
        for (size_t i = 1; i < clears_.size(); ++i) {
            EXPECT_EQ(clears_[i] - clears_[i - 1], c.clearsPerFrame) << c.width << " frame " << i;
        }
        // The background still reaches every corner when nothing else is cleared.
        const std::vector<uint8_t>& frame = shell->LastFrame();
        ASSERT_EQ(frame.size(), static_cast<size_t>(c.width) * c.height * 4);
        const uint8_t* corner = &frame[(static_cast<size_t>(c.height - 1) * c.width + c.width - 1) * 4];
        if (c.clearsPerFrame == 1) {
            EXPECT_EQ((std::array<int, 3>{corner[0], corner[1], corner[2]}),
                      (std::array<int, 3>{30, 34, 60}));
        }
        // Xvfb names no refresh rate, so frames are held to 60 Hz while the window is active
        // (whether a frame had time to spare depends on the build; the sanitized one has none).
        EXPECT_EQ(shell->Pacer().PeriodNanos(), 1'000'000'000 / 60);
        EXPECT_GE(shell->Pacer().Waits(), 5) << c.width;
        shell.reset();
        SDL_Quit();
    }
}

TEST_F(ShellTest, AReplacedWindowDoesNotReceiveTheOldWindowsQueuedEvents) {
    // Gamepads keep SDL's event queue alive while video restarts.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    auto makeWindow = [] {
        return SDL_CreateWindow("Lumbrix", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    };
    SDL_Window* first = makeWindow();
    ASSERT_NE(first, nullptr) << SDL_GetError();
    const uint32_t firstId = SDL_GetWindowID(first);
    SdlGameHost host(first, settings_);
    // Left in the queue when the device is lost: the old window's close and focus events.
    for (uint8_t what : {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_CLOSE}) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        event.window.windowID = firstId;
        SDL_PushEvent(&event);
    }
    host.DetachWindow();
    SDL_DestroyWindow(first);
    // With video started again, ids start again.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* second = makeWindow();
    ASSERT_NE(second, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_GetWindowID(second), firstId);
    host.AttachWindow(second);

    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        host.HandleEvent(event);
    }
    EXPECT_FALSE(host.QuitRequested());
    EXPECT_EQ(host.IsActive(), (SDL_GetWindowFlags(second) & SDL_WINDOW_INPUT_FOCUS) != 0);
    host.DetachWindow();
    SDL_DestroyWindow(second);
}

} // namespace
