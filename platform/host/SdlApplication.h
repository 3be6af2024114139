#pragma once

#include "engine/IGameHost.h"
#include "engine/Letterbox.h"
#include "engine/graphics/IRenderer.h"
#include "engine/sound/IAudioBackend.h"
#include "engine/util/Callback.h"
#include "engine/util/Color.h"
#include "backends/canvas/Canvas.h"
#include "backends/canvas/TileRegion.h"
#include "platform/host/DesktopOptions.h"
#include "backends/graphics/CandidateLifetime.h"
#include "backends/graphics/FaultPlan.h"
#include "backends/graphics/GraphicsDeviceLostException.h"
#include "backends/graphics/GraphicsProbe.h"
#include "backends/graphics/GraphicsRecoveryCoordinator.h"
#include "backends/graphics/GraphicsSelection.h"
#include "backends/graphics/SdlGraphicsDevice.h"
#include "platform/host/FramePacer.h"
#include "platform/host/FrameRecorder.h"
#include "platform/host/IWindowSettings.h"
#include "platform/host/InputScript.h"

#include <SDL.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvel2d {
class ApplicationController;
class IFileLoader;
class Tarvel2DGame;
} // namespace tarvel2d

namespace lumbrix {

class SdlGameHost;
class SdlGamepads;
class SdlInputState;

// The renderer the shell draws the scene with, and how it is pointed at a frame's canvas.
struct ShellRenderer {
    std::unique_ptr<tarvel2d::IRenderer> Renderer;
    std::function<void(canvas::Canvas& canvas, int width, int height)> SetTarget;
    // Optional: waits for every image being decoded and uploads them (after SetTarget), and the
    // draws of the last frame passed over for want of an image.
    std::function<void()> FinishImages;
    std::function<int()> MissedDraws;
    // Tells the renderer whether the shell finishes the images before every draw.
    std::function<void(bool)> SetFinishesImages;
};

// The desktop shell: starts SDL, picks a graphics device, builds host, input, gamepads, renderer
// and controller, runs the frame loop on the one thread, and shuts down in a fixed order.
class SdlApplication {
public:
    using GameFactory = std::function<std::unique_ptr<tarvel2d::Tarvel2DGame>()>;
    using RendererFactory = std::function<ShellRenderer()>;

    SdlApplication(tarvel2d::IAudioBackend& audio, const DesktopOptions& options, std::string saveFolder,
                   GameFactory game, RendererFactory renderer, IWindowSettings& settings);
    SdlApplication(const SdlApplication&) = delete;
    SdlApplication& operator=(const SdlApplication&) = delete;
    ~SdlApplication();

    void Run();
    void Dispose();
    bool Abandoned() const { return abandoned_; }

    void Start();
    void PumpEvents();
    void DrawFrame();
    bool DrawScene();
    void OnClientSizeChanged();
    void OnActiveChanged(bool active);
    static void ApplyWindowIcon(SDL_Window* window);
    // Whether the letterbox, in whole pixels as the canvas clips it, covers a target of that size
    // (then the black bars have nothing to cover and the frame needs one clear only).
    static bool LetterboxCoversTarget(const tarvel2d::Letterbox& box, int width, int height);
    // Runs driven by options (a frame count, a fixed frame time, an input script) draw only whole
    // frames, waiting for images still decoding.
    bool WaitsForImages() const;
    // Unfocused, whether the game still updates: what it shows is on its way somewhere, for at most
    // MaxSettlingSeconds of updates since focus went.
    bool Settling() const;
    static constexpr float MaxSettlingSeconds = 10.0f;
    // The refresh rate of the window's display in Hz; 0 when SDL does not know it.
    static int RefreshRateOf(SDL_Window* window);

    // What the selection and the tests look at.
    SdlGraphicsDevice* Device() const { return selection_ ? &selection_->Device() : nullptr; }
    GraphicsBackendKind Kind() const {
        return selection_ ? selection_->Kind() : GraphicsBackendKind::Software;
    }
    SdlGameHost* Host() const { return host_.get(); }
    SdlInputState* Input() const { return input_.get(); }
    tarvel2d::Tarvel2DGame& Game() const { return *game_; }
    int FramesDrawn() const { return framesDrawn_; }
    // Frames whose draw repeated the picture on screen, so nothing was drawn or presented.
    int FramesUnchanged() const { return framesUnchanged_; }
    // The drawn frames' shares of the window drawn again, summed (1 for each frame drawn whole).
    double TilesRedrawn() const { return tilesChanged_; }
    const FramePacer& Pacer() const { return pacer_; }
    // The most recent frame read back before presenting, when capture is on (top row first).
    void SetCaptureFrames(bool capture) { captureFrames_ = capture; }
    const std::vector<uint8_t>& LastFrame() const { return lastFrame_; }

private:
    // The first candidate of the platform's order that passes its validation frame.
    std::unique_ptr<GraphicsSelection<SdlGraphicsDevice>> SelectDevice();
    SdlGraphicsDevice* CreateDevice(GraphicsBackendKind kind, CandidateLifetime& lifetime);
    SdlGraphicsDevice* CreateAngleDevice(const FaultPlan::Callback& fault, CandidateLifetime& lifetime);
    static void ValidateDevice(SdlGraphicsDevice& device);
    // Replaces a lost device, or abandons when that keeps failing.
    void RecoverDevice(const GraphicsDeviceLostException& lost);
    // Ends the run: no more frames, the dialog, and exit code 1.
    void Abandon(const std::string& reason);
    int64_t ElapsedTicks() const;
    // The script's events for the frame about to be pumped.
    void PushScriptedInput();
    // The script's shots of the frame just drawn, beside the program.
    void WriteScriptedShots();

    tarvel2d::IAudioBackend& audio_;
    const DesktopOptions& options_;
    std::string saveFolder_;
    std::unique_ptr<tarvel2d::Tarvel2DGame> game_;
    RendererFactory rendererFactory_;
    IWindowSettings& settings_;
    std::string platform_;
    std::unique_ptr<GraphicsSelection<SdlGraphicsDevice>> selection_;
    std::unique_ptr<SdlGameHost> host_;
    std::unique_ptr<SdlInputState> input_;
    std::unique_ptr<SdlGamepads> gamepads_;
    ShellRenderer renderer_;
    // The game draws into it; it replays into renderer_ the frames that change the picture.
    std::unique_ptr<FrameRecorder> recorder_;
    // What else, besides the draw calls, the picture on screen was drawn with.
    struct ShownFrame {
        tarvel2d::Vector2 Offset;
        float Scale = 0.0f;
        tarvel2d::Vector2 LogicalSize;
        tarvel2d::Point ClientSize;
        tarvel2d::Point WindowSize;
        tarvel2d::Color Background;
        bool operator==(const ShownFrame&) const = default;
    };
    // The steps of DrawScene: the tiles this frame changes on a device that keeps its picture (none
    // when it is drawn whole), the recorded draws replayed over the backdrop, and the present.
    std::optional<canvas::TileRegion> ChangedTiles(SdlGraphicsDevice& device, const ShownFrame& shown);
    void Replay(canvas::Canvas& canvas, size_t kept, size_t stable, uint32_t clearColor, const ShownFrame& shown);
    void Present(SdlGraphicsDevice& device, const std::optional<canvas::TileRegion>& changed);
    ShownFrame shownFrame_;
    ShownFrame backdropFrame_; // what the canvas's kept backdrop was drawn with
    // The leading draws worth keeping as a backdrop cover the window at least this often.
    static constexpr double BackdropCoverage = 1.0;
    // A device that keeps its picture draws again only the tiles of this size that changed, unless
    // more than this share of them did.
    static constexpr int ChangeTile = 32;
    static constexpr double MostTilesChanged = 0.6;
    std::unique_ptr<tarvel2d::ApplicationController> controller_;
    std::unique_ptr<tarvel2d::IFileLoader> fileLoader_;
    std::chrono::steady_clock::time_point stopwatchStart_;
    std::deque<int> lossQueue_;
    std::unique_ptr<GraphicsRecoveryCoordinator> recovery_;
    // Kinds a child process refused: for a CPU driver (started here only as a last resort), or for a
    // driver that killed or hung it (never started here).
    std::map<GraphicsBackendKind, GraphicsProbe::Refusal> probeRefusals_;
    int framesDrawn_ = 0;
    // Unfocused passes that drew nothing, and frames not drawn because they repeated the picture.
    int idlePasses_ = 0;
    int framesUnchanged_ = 0;
    double tilesChanged_ = 0.0;
    // Whether the picture on screen may be stale: nothing drawn yet, an expose, a resize, a
    // focus change or a new device.
    bool redrawNeeded_ = true;
    // Whether the device's picture is older than the frame counted as shown (frames left undrawn
    // between shots): the next frame drawn is drawn whole.
    bool pictureBehind_ = false;
    // Loop passes so far: the frame numbers of the input script.
    int frameIndex_ = 0;
    std::optional<InputScript> script_;
    bool sdlStarted_ = false;
    bool disposed_ = false;
    bool abandoned_ = false;
    int64_t lastUpdateTicks_ = 0;
    // Update time since focus went.
    float settlingSeconds_ = 0.0f;
    bool captureFrames_ = false;
    std::vector<uint8_t> lastFrame_;
    FramePacer pacer_;
    tarvel2d::Action clientSizeHandler_;
    tarvel2d::Callback<bool> activeHandler_;
};

} // namespace lumbrix
