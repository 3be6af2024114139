/*
 * Implements the game base. Construction registers the game as Instance and as current for every
 * services interface, and destruction clears them only if this game is still Instance. Initialize
 * must run before anything that reads the controller, since several services dereference it
 * unchecked. Each Update runs delayed actions, clamps the step, then updates input, scheduler,
 * mouse, tweens and the node tree in that order, timed through the counter. The root is made
 * lazily by whichever of Update or Draw comes first.
 */
#include "engine/Tarvel2DGame.h"

#include "engine/ApplicationController.h"
#include "engine/IGameHost.h"
#include "engine/graphics/IRenderer.h"
#include "engine/scene/BatchSelector.h"
#include "engine/scene/MouseController.h"
#include "engine/scene/RootNode.h"
#include "engine/text/FontRegistry.h"
#include "engine/text/SystemFonts.h"
#include "engine/util/Exceptions.h"

#include <algorithm>

namespace tarvel2d {

namespace {

// 1/60 s in 100-nanosecond ticks.
constexpr int64_t TargetFrameTicks = 166667;

} // namespace

Tarvel2DGame::Tarvel2DGame() {
    instance_ = this;
    IContentServices::SetCurrent(this);
    IInputServices::SetCurrent(this);
    ISceneServices::SetCurrent(this);
    ITextServices::SetCurrent(this);
    IAnimationServices::SetCurrent(this);
    ISoundServices::SetCurrent(this);
    // Made in the constructor body, where touches_ is already constructed.
    spriteClicks_ = std::make_unique<SpriteClicksListener>(touches_);
    tweener_ = std::make_unique<tarvel2d::Tweener>(this);
}

Tarvel2DGame::~Tarvel2DGame() {
    DisposeOnDestruction();
    // The tree's tweens and drawer refer to this game; they go first.
    root_.reset();
    tweener_.reset();
    // If another game was constructed since, the registrations belong to it and are left in place.
    if (instance_ == this) {
        instance_ = nullptr;
        IContentServices::SetCurrent(nullptr);
        IInputServices::SetCurrent(nullptr);
        ISceneServices::SetCurrent(nullptr);
        ITextServices::SetCurrent(nullptr);
        IAnimationServices::SetCurrent(nullptr);
        ISoundServices::SetCurrent(nullptr);
    }
}

void Tarvel2DGame::Dispose(bool disposing) {}

void Tarvel2DGame::Initialize(ApplicationController* controller) {
    controller_ = controller;
    controller_->Host().SetIsMouseVisible(true);
    controller_->Content().SetRootDirectory("Content");
    controller_->Host().SetTargetElapsedTime(TargetFrameTicks);
    // The config exists only from here on; until then MouseSpeed, FrameRate and
    // DefaultBatchProperties return their defaults.
    config_ = std::make_unique<GameConfig>();
    config_->Loader->SetGraphicsRootDirectory("Graphics");
}

RootNode& Tarvel2DGame::EnsureRoot() {
    if (!root_) {
        root_ = CreateRootNode();
    }
    return *root_;
}

void Tarvel2DGame::Update(float seconds) {
    counter_.SetStartTime();
    // Delayed actions run before anything else, so work queued since the last frame takes effect
    // in this one.
    delayedActions_.Execute();
    // Example: with the default cap of 0.04, a 0.25 s stall is updated as 0.04 s; clearing the cap
    // lets the full step through.
    if (maxElapsedTime_) {
        seconds = std::min(seconds, *maxElapsedTime_);
    }
    if (inputEnabled_) {
        keys_.Update(seconds);
        // Touches update only while the host window is active, and never before Initialize; keys
        // update regardless.
        if (controller_ != nullptr && controller_->Host().IsActive()) {
            touches_.Update(seconds);
        }
    }
    scheduler_.Update(seconds);
    MouseController::Update(seconds);
    tweener_->Update(seconds);
    EnsureRoot().UpdateNode(seconds);
    counter_.EndUpdate();
    counter_.Update(seconds);
}

void Tarvel2DGame::Draw() {
    counter_.SetStartTime();
    EnsureRoot().DrawAll();
    counter_.EndDraw();
}

void Tarvel2DGame::OnExiting() {
    isExiting_.store(true);
    if (exiting_) {
        exiting_();
    }
}

BatchSelector& Tarvel2DGame::GetBatchSelector() {
    if (!batchSelector_) {
        // The renderer is fetched through a callback, so the selector can exist before Initialize
        // and throws only when it needs a renderer.
        batchSelector_ = std::make_unique<tarvel2d::BatchSelector>(
            [this]() -> IRenderer& {
                if (controller_ == nullptr) {
                    throw InvalidOperationException("The game has no renderer before Initialize.");
                }
                return controller_->Renderer();
            },
            config_ ? config_->SpriteBatchProperties : SpriteBatchProperties{});
        // Each flush reports its triangle count to the frame counter.
        batchSelector_->SetFlushCounter([this](int triangles) { counter_.CountDrawCall(triangles); });
    }
    return *batchSelector_;
}

FontRegistry& Tarvel2DGame::Fonts() {
    if (!fonts_) {
        throw InvalidOperationException("LoadFonts must be called before labels are created.");
    }
    return *fonts_;
}

TarvelContentManager& Tarvel2DGame::ContentManager() {
    // Unlike ControllerContent, this dereferences controller_ unchecked, so it requires
    // Initialize.
    return controller_->Content();
}

TarvelContentManager* Tarvel2DGame::ControllerContent() {
    return controller_ != nullptr ? &controller_->Content() : nullptr;
}

IInputSource* Tarvel2DGame::InputSource() {
    return controller_ != nullptr ? &controller_->Input() : nullptr;
}

float Tarvel2DGame::MouseSpeed() {
    return config_ ? config_->MouseSpeed : 1.0f;
}

bool Tarvel2DGame::IsHostActive() {
    return controller_->Host().IsActive();
}

bool Tarvel2DGame::IsHostFullScreen() {
    return controller_->Host().IsFullScreen();
}

Point Tarvel2DGame::HostClientSize() {
    return controller_->Host().ClientSize();
}

SpriteBatchProperties Tarvel2DGame::DefaultBatchProperties() {
    return config_ ? config_->SpriteBatchProperties : tarvel2d::SpriteBatchProperties{};
}

IFileLoader* Tarvel2DGame::ControllerFiles() {
    return controller_ != nullptr ? &controller_->FileLoader() : nullptr;
}

float Tarvel2DGame::FrameRate() {
    return config_ ? config_->FrameRate : DefaultFrameRate;
}

void Tarvel2DGame::LoadFonts(const std::string& key) {
    std::string folder = ContentManager().RootDirectory();
    // Example: root "Content" gives "Content/fonts"; an empty root gives "fonts".
    folder = folder.empty() ? "fonts" : folder + "/fonts";
    IRenderer& renderer = controller_->Renderer();
    auto loaded = FontRegistry::Load(
        &controller_->FileLoader(), folder, key,
        [&renderer](std::istream& stream, int face) { return renderer.CreateFontFace(stream, face); },
        SystemFonts::Folders(), FontRegistry::StandInFile);
    // The old set is disposed only after the new one has loaded, so a load that throws keeps the
    // previous fonts.
    if (fonts_) {
        fonts_->Dispose();
    }
    fonts_ = std::move(loaded);
}

} // namespace tarvel2d
