/*
 * Runs one level as the whole program. The constructor resolves the level's chapter and rejects
 * numbers with none; Initialize sets the content paths, fonts and aspect ratio, fits a scaled
 * screen node and pillar bars to the window, then starts the level. The running LumbrixGame hangs
 * under screen_, and its restart, back and next events only set a flag or end the run. Update
 * brackets each frame with the script clock and rebuilds the level after the frame when asked.
 */
#include "flow/LevelApplication.h"

#include "flow/PillarBars.h"

#include "content/levels/LevelFileError.h"
#include "engine/ApplicationController.h"
#include "engine/IGameHost.h"
#include "engine/content/IGraphicsLoader.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/SolidSprite.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"
#include "widgets/text/LumbrixLabelUtil.h"
#include "progress/LevelNumbers.h"
#include "config/LumbrixConfig.h"
#include "level/LumbrixGame.h"
#include "config/ScreenFit.h"

namespace lumbrix {

using namespace tarvel2d;

namespace {

Logger LevelLog() {
    return Log::For(LevelApplication::LogCategory);
}

} // namespace

LevelApplication::LevelApplication(int32_t level, std::string contentRoot)
    : level_(level), contentRoot_(std::move(contentRoot)) {
    const std::optional<int> chapter = LevelNumbers::ChapterOf(level);
    if (!chapter)
        throw ArgumentOutOfRangeException("level", level, "No level of the game and no sample level.");
    chapter_ = *chapter;
}

LevelApplication::~LevelApplication() {
    DropLevel();
}

void LevelApplication::Initialize(ApplicationController* controller) {
    Tarvel2DGame::Initialize(controller);
    const Point size = controller->Host().ClientSize();
    Config()->Loader->SetFallbackToDefaultScaleFactor(true);
    // Windows 1200 or more pixels wide prefer scale factor 0.5; narrower ones keep the loader's
    // default.
    if (size.X >= 1200)
        Config()->Loader->SetPrefferedScaleFactor(0.5f);
    ContentManager().SetRootDirectory(contentRoot_);
    LumbrixLabelUtil::LoadFonts(*this);
    Config()->Loader->SetGraphicsRootDirectory("Graphics");
    SoundManager::SetFolder(contentRoot_ + "/Music");

    LumbrixConfig::SetAspectRatio(
        LumbrixConfig::ChooseAspectRatio(static_cast<float>(size.X), static_cast<float>(size.Y)));
    const ScreenFit fit = ScreenFit::For(size.X, size.Y);
    // margin_ must be set before EnsureRoot below, which builds the root through CreateRootNode
    // and places it at x = margin_.
    margin_ = fit.Margin;
    LumbrixConfig::SetRootSize(fit.RootSize);
    screen_ = std::make_shared<Node>();
    screen_->SetScaleVec({fit.Scale, fit.Scale});
    RootNode& root = EnsureRoot();
    root.AddChild(screen_, 0);
    // The bars go on the root at layer 1, above the scaled screen at layer 0, so they cover the
    // margins at window scale.
    AddPillarBars(root, fit, static_cast<float>(size.Y), LoadSpriteData("menu/whitePixel"));
    StartLevel();
}

std::shared_ptr<RootNode> LevelApplication::CreateRootNode() {
    const Point size = Controller()->Host().ClientSize();
    auto root = std::make_shared<RootNode>(size.X, size.Y, Vector2(1, -1));
    // y is flipped: the root sits on the window's bottom edge with scale (1, -1), so y grows
    // upward; a 600-high window with margin 40 puts it at (40, 600).
    root->SetPosition({margin_, static_cast<float>(size.Y)});
    root->SetScaleVec({1.0f, -1.0f});
    return root;
}

void LevelApplication::StartLevel() {
    // Any previous level is removed and disposed first, so a rebuild never leaves two levels under
    // screen_.
    DropLevel();
    try {
        running_ = std::make_shared<LumbrixGame>(chapter_);
        screen_->AddChild(running_, 0);
        // Restart only raises rebuild_; Update acts on it once the frame is over.
        running_->RestartEvent().AddListener([this] { rebuild_ = true; });
        running_->BackEvent().AddListener([this] { End("back"); });
        running_->NextEvent().AddListener([this] { End("next"); });
        running_->LoadLevelIndex(level_);
    } catch (const std::exception& error) {
        // A half-built level is dropped so it does not stay on screen, and failed_ lets the
        // program end as a failure.
        DropLevel();
        failed_ = true;
        LevelLog().Error("LevelLoadFailed", "Level {Level} could not be loaded: {Error}", level_,
                         LevelFileError::Describe(error));
        SetIsExiting(true);
        return;
    }
    // An empty bucket name is logged as "plain".
    const std::string& bucket = LumbrixConfig::GetAspectRatio().Name;
    LevelLog().Info("LevelLoaded", "Level {Level} loaded (chapter {Chapter}, bucket {Bucket})", level_,
                    chapter_, bucket.empty() ? std::string("plain") : bucket);
}

void LevelApplication::DropLevel() {
    if (!running_)
        return;
    running_->RemoveFromParent();
    running_->Dispose();
    running_.reset();
}

void LevelApplication::End(const std::string& how) {
    LevelLog().Info("LevelLeft", "Level {Level} left: {How}", level_, how);
    SetIsExiting(true);
}

void LevelApplication::Update(float seconds) {
    // Both calls see the level shown during this frame, so a level rebuilt below is first counted
    // on the next frame.
    scriptClock_.Before(running_.get());
    Tarvel2DGame::Update(seconds);
    scriptClock_.After(running_.get(), seconds);
    // The level is replaced between frames, never inside one of its own calls.
    if (rebuild_ && !IsExiting()) {
        rebuild_ = false;
        StartLevel();
    }
}

void LevelApplication::OnDeactivated() {
    if (running_)
        running_->PauseForFocusLoss();
}

bool LevelApplication::Settling() const {
    return running_ && running_->Settling();
}

} // namespace lumbrix
