#include "backends/canvas/TileRegion.h"
#include "platform/host/PeakMemory.h"
#include "platform/host/SdlApplication.h"

#include "engine/ApplicationController.h"
#include "engine/NodeTreeDump.h"
#include "engine/Tarvel2DGame.h"
#include "engine/content/ContentFormats.h"
#include "engine/content/FileLoader.h"
#include "engine/scene/RootNode.h"
#include "engine/sound/NullAudioBackend.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "backends/audio/SdlAudioBackend.h"
#include "backends/diagnostics/CrashDialog.h"
#include "backends/diagnostics/DisplayLoss.h"
#include "platform/host/HangUp.h"
#include "platform/host/HostLog.h"
#include "backends/diagnostics/BuildInfo.h"
#include "backends/graphics/AngleRuntime.h"
#include "backends/graphics/BackendSelector.h"
#include "backends/graphics/GraphicsDeviceLostException.h"
#include "backends/graphics/GraphicsProbe.h"
#include "backends/graphics/MetalDevice.h"
#include "backends/graphics/RendererMemory.h"
#include "backends/graphics/SdlCompat.h"
#include "backends/graphics/SdlGlDevice.h"
#include "backends/graphics/SdlSoftwareDevice.h"
#include "backends/graphics/ValidationFrame.h"
#include "backends/graphics/VulkanDevice.h"
#include "platform/host/FrameRecorder.h"
#include "platform/host/IconBitmap.h"
#include "platform/host/ScriptLevelView.h"
#include "platform/host/SdlGameHost.h"
#include "platform/host/SdlGamepads.h"
#include "platform/host/SdlInputState.h"
#include "platform/host/StartRefusedException.h"
#include "platform/host/WindowIcon.h"
#include "progress/Preferences.h"

#include <algorithm>
#include <optional>
#include <cmath>
#include <filesystem>
#include <thread>

namespace lumbrix {

namespace fs = std::filesystem;

namespace {
constexpr uint32_t ShellSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
constexpr int64_t TicksPerSecond = 10'000'000;
} // namespace

SdlApplication::SdlApplication(tarvel2d::IAudioBackend& audio, const DesktopOptions& options,
                               std::string saveFolder, GameFactory game, RendererFactory renderer,
                               IWindowSettings& settings)
    : audio_(audio), options_(options), saveFolder_(std::move(saveFolder)),
      rendererFactory_(std::move(renderer)), settings_(settings),
      stopwatchStart_(std::chrono::steady_clock::now()) {
    if (!game) {
        throw tarvel2d::ArgumentNullException("game");
    }
    if (!rendererFactory_) {
        throw tarvel2d::ArgumentNullException("renderer");
    }
    if (options_.Script()) {
        script_ = *options_.Script();
        // A scripted run draws the same frames every time: its random numbers repeat too.
        tarvel2d::Maths::Seed(0);
    }
    game_ = game();
}

SdlApplication::~SdlApplication() {
    try {
        Dispose();
    } catch (...) {
    }
}

int64_t SdlApplication::ElapsedTicks() const {
    auto elapsed = std::chrono::steady_clock::now() - stopwatchStart_;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 100;
}

void SdlApplication::Start() {
    SdlCompat::AskForWindowSystem();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw StartRefusedException(SdlCompat::VideoProblem(SDL_GetError()));
    }
    if (SDL_InitSubSystem(ShellSubsystems) != 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw tarvel2d::InvalidOperationException(std::string("SDL could not start: ") + SDL_GetError());
    }
    // Once each: the full set is let go at the end.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sdlStarted_ = true;
    // SDL turns SIGTERM and SIGINT into a quit; a hang-up and a display that goes away must not lose
    // what the game holds either.
    HangUp::Watch();
    DisplayLoss::Install();
    platform_ = BackendSelector::CurrentPlatform();
    recovery_ = std::make_unique<GraphicsRecoveryCoordinator>(platform_, options_.Renderer());
    lossQueue_.assign(options_.LoseDeviceAt().begin(), options_.LoseDeviceAt().end());

    selection_ = SelectDevice();
    SDL_Window* window = selection_->Device().Window();
    SDL_SetWindowTitle(window, SdlGraphicsDevice::TitleFor(selection_->Kind(), BuildInfo::VersionName()).c_str());
    ApplyWindowIcon(window);

    bool audioOn = dynamic_cast<tarvel2d::NullAudioBackend*>(&audio_) == nullptr;
    HostLog::Renderer(selection_->Kind(), audioOn);
    for (const RendererFailure& failure : selection_->Failures()) {
        HostLog::RejectedRenderer(failure.Kind, failure.Message());
    }

    host_ = std::make_unique<SdlGameHost>(window, settings_);
    pacer_.SetRefreshRate(RefreshRateOf(window));
    input_ = std::make_unique<SdlInputState>([this] { return host_->Letterbox(); },
                                             [this](tarvel2d::Vector2 point) { host_->WarpMouse(point); });
    gamepads_ = std::make_unique<SdlGamepads>(&SdlCompat::ConnectedGamepads, &SdlCompat::OpenGamepad,
                                              [](SDL_GameController* pad) { SDL_GameControllerClose(pad); });
    gamepads_->OpenConnected();

    renderer_ = rendererFactory_();
    if (renderer_.SetFinishesImages) {
        renderer_.SetFinishesImages(WaitsForImages() && renderer_.FinishImages);
    }
    recorder_ = std::make_unique<FrameRecorder>(*renderer_.Renderer);
    fileLoader_ = std::make_unique<tarvel2d::FileLoader>();
    controller_ = std::make_unique<tarvel2d::ApplicationController>(
        *host_, *input_, *fileLoader_, audio_, *recorder_, tarvel2d::ContentFormats{});
    game_->Initialize(controller_.get());

    clientSizeHandler_ = tarvel2d::Action([this] { OnClientSizeChanged(); });
    activeHandler_ = tarvel2d::Callback<bool>([this](bool active) { OnActiveChanged(active); });
    host_->AddClientSizeChanged(clientSizeHandler_);
    host_->AddActiveChanged(activeHandler_);
    if (!host_->IsActive()) {
        OnActiveChanged(false);
    }
}

std::unique_ptr<GraphicsSelection<SdlGraphicsDevice>> SdlApplication::SelectDevice() {
    RendererMemory memory(fs::path(saveFolder_) / RendererMemory::FileName);
    std::vector<GraphicsBackendKind> order =
        memory.Filter(BackendSelector::PreferenceOrder(platform_, options_.Renderer()));
    if (memory.Blamed() && std::find(order.begin(), order.end(), *memory.Blamed()) == order.end()) {
        HostLog::SkippingBlamedRenderer(*memory.Blamed());
    }
    // The kinds tried before the Software device learn in a child process whether they would find
    // only a CPU driver (tried here, their drivers would stay mapped for the whole run), or a driver
    // that kills or hangs whoever starts it.
    const auto software = std::find(order.begin(), order.end(), GraphicsBackendKind::Software);
    if (!options_.Renderer() && software != order.end())
        probeRefusals_ = GraphicsProbe::Refusals({order.begin(), software});
    std::unique_ptr<GraphicsSelection<SdlGraphicsDevice>> selection;
    try {
        selection = BackendSelector::Attempt<SdlGraphicsDevice>(
            order,
            [this, &memory](GraphicsBackendKind kind, CandidateLifetime& lifetime) {
                memory.BeginAttempt(kind);
                return CreateDevice(kind, lifetime);
            },
            &SdlApplication::ValidateDevice, [&memory] { memory.Absolve(); });
    } catch (const tarvel2d::AggregateException& failed) {
        // No device at all is a machine the game cannot draw on, not a fault of the game: one line
        // with every kind's reason.
        if (!options_.Renderer() || failed.InnerExceptions().empty())
            throw StartRefusedException(failed.what());
        // The kind asked for by name has nothing to fall back to: its refusal is the answer.
        throw StartRefusedException(
            BackendSelector::ForcedRefusal(*options_.Renderer(), RendererFailure::MessageOf(failed.InnerExceptions()[0])));
    }
    memory.RecordSuccess();
    return selection;
}

SdlGraphicsDevice* SdlApplication::CreateDevice(GraphicsBackendKind kind, CandidateLifetime& lifetime) {
    FaultPlan::Callback fault = options_.Faults().For(kind);
    if (const auto known = probeRefusals_.find(kind); known != probeRefusals_.end()) {
        if (!known->second.CpuDriver)
            throw tarvel2d::PlatformNotSupportedException(known->second.Reason);
        if (!lifetime.LastResort())
            throw CpuDriverRefusedException(known->second.Reason);
    }
    SdlGraphicsDevice* device = nullptr;
    switch (kind) {
    case GraphicsBackendKind::Metal:
        device = lifetime.Own(std::make_unique<MetalDevice>(fault));
        break;
    case GraphicsBackendKind::OpenGL:
        device = lifetime.Own(std::make_unique<SdlGlDevice>(fault, &GlContextProfile::Desktop(),
                                                            options_.Renderer().has_value() || lifetime.LastResort()));
        break;
    case GraphicsBackendKind::Software:
        device = lifetime.Own(std::make_unique<SdlSoftwareDevice>(fault));
        break;
    case GraphicsBackendKind::Vulkan:
        device = lifetime.Own(
            std::make_unique<VulkanDevice>(fault, options_.Renderer().has_value(), lifetime.LastResort()));
        break;
    case GraphicsBackendKind::Angle:
        return CreateAngleDevice(fault, lifetime);
    }
    if (device == nullptr) {
        throw tarvel2d::ArgumentOutOfRangeException("kind");
    }
    device->Initialize();
    return device;
}

SdlGraphicsDevice* SdlApplication::CreateAngleDevice(const FaultPlan::Callback& fault,
                                                     CandidateLifetime& lifetime) {
    std::optional<std::string> egl;
    std::optional<std::string> gles;
    if (!AngleRuntime::TryLocate(Preferences::ProgramFolder(), egl, gles)) {
        throw tarvel2d::PlatformNotSupportedException(
            "The ANGLE libraries are not installed beside the game.");
    }
    // Both tries share the one fault callback, so they count as one attempt of the kind.
    return GlContextProfile::Angle(*egl, *gles)
        .Start<SdlGraphicsDevice*>(
            [&fault, &lifetime](const GlContextProfile& profile) -> SdlGraphicsDevice* {
                SdlGraphicsDevice* device = lifetime.Own(std::make_unique<SdlGlDevice>(fault, &profile));
                device->Initialize();
                return device;
            });
}

void SdlApplication::ValidateDevice(SdlGraphicsDevice& device) {
    ValidationFrame::Check(device);
}

void SdlApplication::RecoverDevice(const GraphicsDeviceLostException& lost) {
    HostLog::DeviceLost(lost.what());
    host_->DetachWindow();
    if (recovery_->AddReplacement()) {
        Abandon(GraphicsRecoveryCoordinator::TooManyReplacements());
        return;
    }
    try {
        selection_ = recovery_->Recover<SdlGraphicsDevice>(
            std::move(selection_),
            [this](GraphicsBackendKind kind, CandidateLifetime& lifetime) {
                return CreateDevice(kind, lifetime);
            },
            &SdlApplication::ValidateDevice);
    } catch (const GraphicsRecoveryFailedException& failed) {
        selection_.reset();
        Abandon(failed.what());
        return;
    }
    for (const RendererFailure& failure : selection_->Failures()) {
        HostLog::RejectedRenderer(failure.Kind, failure.Message());
    }
    SDL_Window* window = selection_->Device().Window();
    SDL_SetWindowTitle(window, SdlGraphicsDevice::TitleFor(selection_->Kind(), BuildInfo::VersionName()).c_str());
    ApplyWindowIcon(window);
    host_->AttachWindow(window);
    redrawNeeded_ = true;
    pacer_.SetRefreshRate(RefreshRateOf(window));
    pacer_.Restart();
    lastUpdateTicks_ = ElapsedTicks();
    HostLog::Recovered(selection_->Kind(), framesDrawn_, recovery_->Recoveries());
}

void SdlApplication::Abandon(const std::string& reason) {
    HostLog::Abandoning(reason);
    abandoned_ = true;
    CrashDialog::Show("The graphics device could not be restored: " + reason + "\n\nThe game has to close.");
    host_->RequestQuit();
}

void SdlApplication::Run() {
    Start();
    // Should the X server go, the game writes what it holds as it does when it quits.
    DisplayLoss::SetLastAction([this] { game_->OnExiting(); });
    stopwatchStart_ = std::chrono::steady_clock::now();
    game_->Update(0.0f);
    lastUpdateTicks_ = ElapsedTicks();
    while (!host_->QuitRequested()) {
        PushScriptedInput();
        PumpEvents();
        // Unfocused, what is on its way (a fade, the pause panel coming in) still arrives and is
        // shown; then nothing updates until focus comes back.
        const bool running = host_->IsActive() || Settling();
        if (!running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            lastUpdateTicks_ = ElapsedTicks();
        } else {
            int64_t now = ElapsedTicks();
            const auto& fixed = options_.FrameTime();
            const float seconds =
                fixed ? *fixed : static_cast<float>(static_cast<double>(now - lastUpdateTicks_) / TicksPerSecond);
            game_->Update(seconds);
            lastUpdateTicks_ = now;
            if (!host_->IsActive()) {
                settlingSeconds_ += seconds;
            }
        }
        const bool shot = script_ && !script_->ShotsAt(frameIndex_).empty();
        const bool capturing = captureFrames_;
        if (shot) {
            captureFrames_ = true;
        }
        // Unfocused and settled nothing updates, so the picture presented last still stands unless
        // the window lost it (expose, resize) or the device changed.
        if (running || redrawNeeded_ || shot) {
            DrawFrame();
        } else {
            ++idlePasses_;
            if (selection_ != nullptr)
                selection_->Device().FinishFrame(); // a frame still on its way is shown
        }
        if (shot) {
            WriteScriptedShots();
            captureFrames_ = capturing;
        }
        if (script_) {
            for (const std::string& name : script_->TreesAt(frameIndex_)) {
                if (game_->Root() == nullptr ||
                    !tarvel2d::NodeTreeDump::Write(*game_->Root(), host_->Letterbox(), name))
                    HostLog::ShotNotWritten(name);
            }
        }
        ++frameIndex_;
        // The game's own quit (the menu's exit) ends the loop like a closed window.
        if (game_->IsExiting()) {
            host_->RequestQuit();
        }
        const auto& quitAfter = options_.QuitAfterFrames();
        // A pass that drew nothing while unfocused counts too, so an asked-for stop still comes.
        if (quitAfter && framesDrawn_ + framesUnchanged_ + idlePasses_ >= *quitAfter && !host_->QuitRequested()) {
            HostLog::QuittingAfterFrames(*quitAfter);
            host_->RequestQuit();
        }
        // While idle the 20 ms sleep paces the loop; while running the display's rate does. A run
        // that draws only its shots shows nothing to pace.
        if (running && !host_->QuitRequested() && !options_.DrawsShotsOnly()) {
            pacer_.Wait();
        } else {
            pacer_.Restart();
        }
    }
    game_->OnExiting();
    DisplayLoss::SetLastAction({});
    HostLog::PeakMemory(PeakMebibytes());
}

bool SdlApplication::Settling() const {
    return !host_->IsActive() && settlingSeconds_ < MaxSettlingSeconds && game_->Settling();
}

void SdlApplication::PushScriptedInput() {
    if (!script_ || selection_ == nullptr) {
        return;
    }
    SDL_Window* window = selection_->Device().Window();
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // Level lines follow the running level's frames and camera.
    std::optional<InputScript::LevelView> level;
    if (script_->HasLevelLines())
        level = ScriptLevelViewOf(*game_, host_->Letterbox(), options_.FrameTime().value_or(1.0f / 60.0f));
    script_->Push(frameIndex_, SDL_GetWindowID(window), width, height, level ? &*level : nullptr);
}

void SdlApplication::WriteScriptedShots() {
    if (selection_ == nullptr || lastFrame_.empty()) {
        return;
    }
    canvas::Canvas& canvas = selection_->Device().Canvas();
    const int width = canvas.Width();
    const int height = canvas.Height();
    if (lastFrame_.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u) {
        return;
    }
    for (const std::string& name : script_->ShotsAt(frameIndex_)) {
        if (!InputScript::WriteShot(name, width, height, lastFrame_.data())) {
            HostLog::ShotNotWritten(name);
        }
    }
}

void SdlApplication::PumpEvents() {
    if (HangUp::Heard() && !host_->QuitRequested()) {
        HostLog::HungUp();
        host_->RequestQuit();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        gamepads_->HandleEvent(event);
        input_->HandleEvent(event);
        host_->HandleEvent(event);
        SdlCompat::WatchFullScreen(event);
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN)) {
            redrawNeeded_ = true;
        }
    }
}

void SdlApplication::DrawFrame() {
    if (abandoned_) {
        return;
    }
    if (!lossQueue_.empty() && lossQueue_.front() <= framesDrawn_) {
        lossQueue_.pop_front();
        RecoverDevice(
            GraphicsDeviceLostException("Loss injected at frame " + std::to_string(framesDrawn_) + "."));
        return;
    }
    std::optional<GraphicsDeviceLostException> lost;
    try {
        if (DrawScene()) {
            redrawNeeded_ = false;
            ++framesDrawn_;
            recovery_->FrameDrawn();
        } else {
            selection_->Device().FinishFrame(); // the last frame drawn is shown now, not with the next
        }
    } catch (const GraphicsDeviceLostException& error) {
        lost = error;
    }
    if (lost) {
        RecoverDevice(*lost);
    }
}

bool SdlApplication::DrawScene() {
    SdlGraphicsDevice& device = selection_->Device();
    const tarvel2d::Letterbox& box = host_->Letterbox();
    const tarvel2d::Color background = game_->BackgroundColor();
    const tarvel2d::Point size = host_->ClientSize();
    // The scene is kept first: a frame that repeats the picture on screen (a paused level, a
    // screen at rest) is not drawn again.
    recorder_->Begin();
    game_->Draw();
    // The window's own size too: it may change before its event arrives.
    tarvel2d::Point window;
    SDL_GetWindowSize(device.Window(), &window.X, &window.Y);
    const ShownFrame shown{box.Offset, box.Scale, box.LogicalSize, size, window, background};
    if (!redrawNeeded_ && !captureFrames_ && shown == shownFrame_ && recorder_->SameAsShown()) {
        ++framesUnchanged_;
        return false;
    }
    // Between shots (--draw-shots-only) the frame counts as drawn and shown, so the frame counts,
    // the device losses and what repeats go as in a run that draws it; only the pixels are left
    // out. The game has drawn into the recorder all the same: whatever its draw moves on does.
    if (options_.DrawsShotsOnly() && !captureFrames_) {
        recorder_->MarkShown();
        shownFrame_ = shown;
        pictureBehind_ = true;
        return true;
    }
    // Leading draws that repeat the last frame's are kept as a backdrop once they cover the window.
    size_t stable = shown == shownFrame_ ? recorder_->StablePrefix() : 0;
    if (stable > 0 && recorder_->Coverage(stable) < BackdropCoverage) {
        stable = 0;
    }
    std::optional<canvas::TileRegion> changed = ChangedTiles(device, shown);
    recorder_->Forget();
    if (!device.AcquireFrame()) {
        return false;
    }
    canvas::Canvas& canvas = device.Canvas();
    const size_t kept = shown == backdropFrame_ ? recorder_->BackdropCalls() : 0;
    // A backdrop made anew is drawn whole.
    if (changed && (changed->Width() != canvas.Width() || changed->Height() != canvas.Height() ||
                    (stable > 0 && !(kept > 0 && kept >= stable)))) {
        changed.reset();
    }
    struct WholeOnExit {
        SdlGraphicsDevice& Device;
        ~WholeOnExit() { Device.SetRegion(nullptr); }
    } whole{device};
    device.SetRegion(changed ? &*changed : nullptr);
    canvas.ResetMatrix();
    if (!LetterboxCoversTarget(box, canvas.Width(), canvas.Height())) {
        canvas.Clear(0xFF000000u);
    }
    canvas.Save();
    canvas.Translate(box.Offset.X, box.Offset.Y);
    canvas.Scale(box.Scale, box.Scale);
    canvas.ClipRect(canvas::Rect{0.0f, 0.0f, box.LogicalSize.X, box.LogicalSize.Y});
    const uint32_t clearColor = (static_cast<uint32_t>(background.A()) << 24) |
                                (static_cast<uint32_t>(background.R()) << 16) |
                                (static_cast<uint32_t>(background.G()) << 8) | background.B();
    renderer_.SetTarget(canvas, size.X, size.Y);
    // Automated runs (tests, shots, timed start-ups) draw whole frames: they wait for the images.
    if (WaitsForImages() && renderer_.FinishImages) {
        renderer_.FinishImages();
    }
    Replay(canvas, kept, stable, clearColor, shown);
    canvas.Restore();
    device.Flush();
    if (captureFrames_) {
        lastFrame_ = device.ReadPixels();
    }
    Present(device, changed);
    recorder_->MarkShown();
    shownFrame_ = shown;
    pictureBehind_ = false;
    // A frame that passed over draws for want of an image is not the whole picture: the next one is
    // drawn in full, and nothing of this one is kept.
    if (renderer_.MissedDraws && renderer_.MissedDraws() > 0) {
        recorder_->Forget();
        recorder_->DropBackdrop();
        canvas.DropBackdrop();
        backdropFrame_ = {};
    }
    return true;
}

// A device that keeps its picture draws only the tiles where this frame differs from it.
std::optional<canvas::TileRegion> SdlApplication::ChangedTiles(SdlGraphicsDevice& device, const ShownFrame& shown) {
    std::optional<canvas::TileRegion> changed;
    if (!device.KeepsPicture() || redrawNeeded_ || pictureBehind_ || !(shown == shownFrame_) || device.Width() <= 0 ||
        device.Height() <= 0) {
        return changed;
    }
    changed.emplace(device.Width(), device.Height(), ChangeTile);
    const bool told = recorder_->Damage(static_cast<float>(shown.ClientSize.X), static_cast<float>(shown.ClientSize.Y),
                                        [&](float left, float top, float right, float bottom) {
                                            changed->Mark({shown.Offset.X + left * shown.Scale,
                                                           shown.Offset.Y + top * shown.Scale,
                                                           shown.Offset.X + right * shown.Scale,
                                                           shown.Offset.Y + bottom * shown.Scale});
                                        });
    if (!told || changed->Fraction() > MostTilesChanged) {
        changed.reset();
    }
    return changed;
}

// A backdrop is drawn again when the frame still begins with its draws, and made anew when more
// leading draws than it holds have stood still.
void SdlApplication::Replay(canvas::Canvas& canvas, size_t kept, size_t stable, uint32_t clearColor,
                            const ShownFrame& shown) {
    if (kept > 0 && kept >= stable && canvas.DrawBackdrop()) {
        recorder_->Replay(kept);
    } else if (stable > 0) {
        struct EndOnExit {
            canvas::Canvas& Canvas;
            ~EndOnExit() {
                if (Canvas.DrawingBackdrop()) {
                    Canvas.EndBackdrop();
                    Canvas.DropBackdrop();
                }
            }
        };
        recorder_->DropBackdrop();
        {
            EndOnExit end{canvas};
            canvas.BeginBackdrop();
            canvas.Clear(clearColor);
            recorder_->Replay(0, stable);
            canvas.EndBackdrop();
        }
        recorder_->KeepBackdrop(stable);
        backdropFrame_ = shown;
        recorder_->Replay(stable);
    } else {
        recorder_->DropBackdrop();
        canvas.DropBackdrop();
        canvas.Clear(clearColor);
        recorder_->Replay();
    }
}

// The changed tiles only, when there are some; the pacer learns how long the present took.
void SdlApplication::Present(SdlGraphicsDevice& device, const std::optional<canvas::TileRegion>& changed) {
    const auto presentStart = std::chrono::steady_clock::now();
    if (changed) {
        const std::vector<canvas::IRect> rects = changed->Rects();
        tilesChanged_ += changed->Fraction();
        device.PresentChanged(rects);
    } else {
        tilesChanged_ += 1.0;
        device.Present();
    }
    pacer_.Presented(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - presentStart)
            .count());
}

bool SdlApplication::WaitsForImages() const {
    return options_.QuitAfterFrames().has_value() || options_.FrameTime().has_value() || script_.has_value();
}

bool SdlApplication::LetterboxCoversTarget(const tarvel2d::Letterbox& box, int width, int height) {
    // The same rounding as the canvas's rectangle clip.
    const float left = std::round(box.Offset.X);
    const float top = std::round(box.Offset.Y);
    const float right = std::round(box.Offset.X + box.LogicalSize.X * box.Scale);
    const float bottom = std::round(box.Offset.Y + box.LogicalSize.Y * box.Scale);
    return left <= 0.0f && top <= 0.0f && right >= static_cast<float>(width) &&
           bottom >= static_cast<float>(height);
}

int SdlApplication::RefreshRateOf(SDL_Window* window) {
    SDL_DisplayMode mode{};
    if (window == nullptr || SDL_GetWindowDisplayMode(window, &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate;
}

void SdlApplication::OnActiveChanged(bool active) {
    HostLog::FocusChanged(active);
    // Losing focus may pause the game, which shows in the next picture.
    redrawNeeded_ = true;
    auto* sdlAudio = dynamic_cast<SdlAudioBackend*>(&audio_);
    if (!active) {
        settlingSeconds_ = 0.0f;
        input_->ReleaseAll();
        game_->OnDeactivated();
        if (sdlAudio != nullptr) {
            sdlAudio->SetSuspended(true);
        }
    } else {
        lastUpdateTicks_ = ElapsedTicks();
        game_->OnActivated();
        if (sdlAudio != nullptr) {
            sdlAudio->SetSuspended(false);
        }
    }
}

void SdlApplication::OnClientSizeChanged() {
    redrawNeeded_ = true;
    game_->OnApplicationViewChanged();
}

void SdlApplication::ApplyWindowIcon(SDL_Window* window) {
    try {
        WindowIcon::Apply(window, &IconBitmap::Bytes());
    } catch (const tarvel2d::IOException& error) {
        HostLog::WindowIconUnavailable(error.what());
    } catch (const tarvel2d::InvalidDataException& error) {
        HostLog::WindowIconUnavailable(error.what());
    } catch (const tarvel2d::InvalidOperationException& error) {
        HostLog::WindowIconUnavailable(error.what());
    }
}

void SdlApplication::Dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    DisplayLoss::SetLastAction({});
    if (host_ != nullptr) {
        host_->RemoveClientSizeChanged(clientSizeHandler_);
        host_->RemoveActiveChanged(activeHandler_);
    }
    if (controller_ != nullptr) {
        controller_->Dispose();
    }
    if (renderer_.Renderer != nullptr) {
        renderer_.Renderer->Dispose();
    }
    if (gamepads_ != nullptr) {
        gamepads_->Dispose();
    }
    if (selection_ != nullptr) {
        auto selection = std::move(selection_);
        selection->Dispose();
    }
    if (sdlStarted_) {
        SDL_QuitSubSystem(ShellSubsystems);
    }
}

} // namespace lumbrix
