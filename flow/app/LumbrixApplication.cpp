#include "flow/app/LumbrixApplication.h"

#include "engine/graphics/IRenderer.h"
#include "flow/PillarBars.h"
#include "flow/ScreenScopes.h"

#include "config/LumbrixConfig.h"
#include "config/ScreenFit.h"
#include "config/Sounds.h"
#include "content/levels/LevelFileError.h"
#include "engine/ApplicationController.h"
#include "engine/IGameHost.h"
#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/content/IGraphicsLoader.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/SolidSprite.h"
#include "engine/scene/ViewSwitcher.h"
#include "engine/sound/SoundManager.h"
#include "engine/tween/TweenObject.h"
#include "engine/util/Log.h"
#include "flow/app/NodeContainer.h"
#include "flow/menu/MainMenu.h"
#include "flow/splash/Splash.h"
#include "level/LumbrixGame.h"
#include "progress/LevelTable.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"
#include "widgets/text/LumbrixLabelUtil.h"

#include <filesystem>
#include <typeinfo>

namespace lumbrix {

using namespace tarvel2d;

namespace {

tarvel2d::Logger FlowLog() {
    return Log::For(LumbrixApplication::LogCategory);
}

} // namespace

LumbrixApplication::LumbrixApplication() = default;

LumbrixApplication::~LumbrixApplication() {
    alive_.Drop();
    // The host may be gone by now: its handler left at exit, and it holds only a token.
    // Screens go before the engine game they use.
    if (currentView_) {
        currentView_->Dispose();
        currentView_.reset();
    }
    if (switcher_)
        switcher_->Dispose();
}

bool LumbrixApplication::ForcesFullScreen() const {
    return typeid(*this) == typeid(LumbrixApplication);
}

const std::vector<std::string>& LumbrixApplication::Songs() {
    static const std::vector<std::string> songs{"chapter1",   "chapter2", "chapter3", "chapter4",
                                                "chapter5",   "chapter6", "chapter7", "menu",
                                                "finalLevel", "ending1",  "ending2"};
    return songs;
}

std::string LumbrixApplication::MusicOf(int32_t levelIndex, int32_t chapter) {
    if (levelIndex == LevelTable::FinalLevelFile)
        return "finalLevel";
    return "chapter" + std::to_string(chapter + 1);
}

void LumbrixApplication::Initialize(ApplicationController* controller) {
    Tarvel2DGame::Initialize(controller);
    IGameHost& host = controller->Host();
    if (ForcesFullScreen())
        host.SetIsFullScreen(true);
    host.ApplyGraphicsChanges();
    StartApplication();
    LumbrixLabelUtil::LoadFonts(*this);
    const Point size = host.ClientSize();
    LumbrixConfig::SetAspectRatio(
        LumbrixConfig::ChooseAspectRatio(static_cast<float>(size.X), static_cast<float>(size.Y)));

    switcher_ = std::make_shared<ViewSwitcher>();
    switcher_->SetShowHandler(alive_.Guard([this](Node& view) { ShowView(view); }));
    switcher_->SetHideHandler(
        alive_.Guard([this](Node& view, std::function<void()> done) { HideView(view, std::move(done)); }));
    switcher_->BeforeShowEvent().AddListener(
        Callback<Node*>(alive_.Guard([this](Node*) { OnChangeView(); })));
    SetRootScaleAndPosition(size);
    host.SetIsMouseVisible(true);
    RootNode& root = EnsureRoot();
    root.AddChild(switcher_, 0);
    overlay_ = std::make_shared<LayerColor>(Color(0, 0, 0), LoadSpriteData("menu/whitePixel"));
    root.AddChild(overlay_, 0);
    BlockGameIfNeeded();
    // The player's sound and music switches hold from the first frame, whatever screen comes first.
    UserData::Instance().RefreshSoundManager();

    if (startLevel_) {
        // Started on one level: the content set up as the splash would have, then straight in,
        // without the first level's intro, which belongs to the first start.
        introPending_ = false;
        LoadMusic();
        LoadLevel(*startLevel_);
    } else {
        ShowSplash();
    }
    sizeChanged_ = Action(alive_.Guard([this] { BlockGameIfNeeded(); }));
    host.AddClientSizeChanged(sizeChanged_);
}

void LumbrixApplication::StartApplication() {
    Config()->Loader->SetFallbackToDefaultScaleFactor(true);
    if (Controller()->Host().ClientSize().X >= 1200)
        Config()->Loader->SetPrefferedScaleFactor(0.5f);
    ContentManager().SetRootDirectory("Assets/Content");
    Config()->Loader->SetGraphicsRootDirectory("Graphics");
    SoundManager::SetFolder((std::filesystem::path("Assets") / "Content" / "Music").string());
}

std::shared_ptr<RootNode> LumbrixApplication::CreateRootNode() {
    const Point size = Controller()->Host().ClientSize();
    auto root = std::make_shared<RootNode>(size.X, size.Y, Vector2(1, -1));
    root->SetPosition({margin_, static_cast<float>(size.Y)});
    root->SetScaleVec({1.0f, -1.0f});
    return root;
}

void LumbrixApplication::SetRootScaleAndPosition(Point size) {
    const ScreenFit fit = ScreenFit::For(size.X, size.Y);
    margin_ = fit.Margin;
    RootNode& root = EnsureRoot();
    root.SetPosition({fit.Margin, static_cast<float>(size.Y)});
    root.SetScaleVec({1.0f, -1.0f});
    switcher_->SetScaleVec({fit.Scale, fit.Scale});
    // The bars are kept for the whole run.
    const auto bars = AddPillarBars(root, fit, static_cast<float>(size.Y), LoadSpriteData("menu/whitePixel"));
    bars_.assign(bars.begin(), bars.end());
    LumbrixConfig::SetRootSize(fit.RootSize);
}

void LumbrixApplication::BlockGameIfNeeded() {
    if (!switcher_)
        return;
    switcher_->SetVisible(true);
    switcher_->SetIsUpdating(true);
    SoundManager::SetHasControl(true);
    switcher_->SetInteractionsEnabled(true);
}

void LumbrixApplication::OnApplicationViewChanged() {
    BlockGameIfNeeded();
}

void LumbrixApplication::Update(float seconds) {
    ++updates_;
    scriptClock_.Before(Level());
    Tarvel2DGame::Update(seconds);
    UpdatePendingShow(seconds);
    scriptClock_.After(Level(), seconds);
    if (leaveFailedLevel_) {
        leaveFailedLevel_ = false;
        OnLevelBack();
    }
    Preferences::Update();
}

void LumbrixApplication::OnExiting() {
    Tarvel2DGame::OnExiting();
    if (sizeChanged_ && Controller() != nullptr) {
        Controller()->Host().RemoveClientSizeChanged(sizeChanged_);
        sizeChanged_ = {};
    }
    Preferences::RequestSave();
    Preferences::Update();
}

void LumbrixApplication::OnDeactivated() {
    inactive_ = true;
    if (LumbrixGame* level = Level())
        level->PauseForFocusLoss();
}

void LumbrixApplication::OnActivated() {
    inactive_ = false;
}

bool LumbrixApplication::Settling() const {
    // The overlay is up from the old screen's fade-out until the new one has faded in.
    if (overlay_ && overlay_->Visible())
        return true;
    if (LumbrixGame* level = Level())
        return level->Settling();
    if (MainMenu* menu = Menu())
        return menu->Settling();
    return false;
}

LumbrixGame* LumbrixApplication::Level() const {
    auto* container = dynamic_cast<NodeContainer*>(currentView_.get());
    return container != nullptr ? dynamic_cast<LumbrixGame*>(container->Content().get()) : nullptr;
}

MainMenu* LumbrixApplication::Menu() const {
    auto* container = dynamic_cast<NodeContainer*>(currentView_.get());
    return container != nullptr ? dynamic_cast<MainMenu*>(container->Content().get()) : nullptr;
}

// Screen changes

void LumbrixApplication::SetView(std::shared_ptr<Node> view) {
    currentView_ = view;
    switcher_->SetCurrentView(std::move(view));
}

void LumbrixApplication::HideView(Node& view, std::function<void()> done) {
    overlay_->GetTweener().Clean();
    if (!overlay_->Visible() || !overlay_->IsUpdating()) {
        overlay_->SetVisible(true);
        overlay_->SetIsUpdating(true);
    }
    std::weak_ptr<Node> hidden = view.weak_from_this();
    TweeningExtensions::FadeTo(*overlay_, 0.5f, 1.0f)
        .OnComplete(alive_.Guard([this, hidden, done = std::move(done)] { OnViewHide(hidden, done); }));
}

void LumbrixApplication::OnViewHide(const std::weak_ptr<Node>& view, const std::function<void()>& done) {
    if (std::shared_ptr<Node> old = view.lock())
        old->Dispose();
    Preferences::RequestSave();
    // The disposal itself gives the memory back: nothing of the old screen is kept.
    done();
}

void LumbrixApplication::ShowView(Node& view) {
    // The screen before is gone: idle textures of other screens beyond a small reserve go too.
    ContentManager().Trim(ScreenScopes::KeptIdleBytes, &ScreenScopes::Releasable);
    // Drawn from the next frame on: the frame that builds a screen does not draw it too.
    view.SetVisible(false);
    unveiled_ = view.weak_from_this();
    shownInUpdate_ = updates_;
    showPending_ = true;
    showWaited_ = 0.0f;
}

void LumbrixApplication::UpdatePendingShow(float seconds) {
    if (!showPending_)
        return;
    if (std::shared_ptr<Node> view = unveiled_.lock(); view && !view->Visible()) {
        // A screen built over several updates stays hidden until whole, and for the update that
        // finished it.
        if (const auto* container = dynamic_cast<const NodeContainer*>(view.get());
            container != nullptr && container->Building()) {
            shownInUpdate_ = updates_ + 1;
            return;
        }
        if (shownInUpdate_ == updates_)
            return;
        // Its first draw asks for the pictures it shows first (pages are decoded on demand); the
        // wait for them starts after it.
        view->SetVisible(true);
        return;
    }
    showWaited_ += seconds;
    // The fade stays black while the images decode and upload, so the screen never shows in pieces.
    if (Controller()->Renderer().PendingImages() > 0 && showWaited_ < ScreenScopes::MaxImageWaitSeconds)
        return;
    showPending_ = false;
    // A level that arrives while the window is away starts paused, as one playing then would be.
    if (inactive_)
        if (LumbrixGame* level = Level())
            level->PauseForFocusLoss();
    TweeningExtensions::FadeTo(*overlay_, 1.0f, 0.0f).OnComplete(NodeValues::HideAction);
}

void LumbrixApplication::Prefetch(const std::string& scope) {
    ContentManager().Prefetch(scope);
}

void LumbrixApplication::OnChangeView() {
    Preferences::RequestSave();
}

void LumbrixApplication::ShowSplash() {
    auto splash =
        std::make_shared<Splash>(std::vector<Splash::PreloadAction>{alive_.Guard([this] { LoadMusic(); })});
    FlowLog().Info("ScreenShown", "Screen: splash");
    splash->ExitEvent().AddListener(Action(alive_.Guard([this] { OnSplashExit(); })));
    SetView(splash);
}

void LumbrixApplication::LoadMusic() {
    // A song or sound that cannot be read is warned about and silent there, nothing more.
    SoundManager::PreloadSongs(Songs());
    SoundManager::PreloadSounds(Sounds::Preloaded());
}

void LumbrixApplication::OnSplashExit() {
    PreferenceFile& settings = UserData::Instance().SettingsFile();
    if (settings.GetBool(IntroWatchedKey, false)) {
        ShowMainMenu();
        return;
    }
    settings.Set(IntroWatchedKey, true);
    LoadLevel(0);
}

void LumbrixApplication::LoadLevel(int32_t index) {
    levelIndex_ = index;
    SetView(std::make_shared<NodeContainer>(alive_.Guard([this] { return ProcessLoadLevel(); })));
}

void LumbrixApplication::ShowMainMenu(std::optional<int32_t> chapter) {
    // The menu is built over several updates behind the black of the change: in one, it held a
    // frame past 100 ms on two busy cores.
    SetView(std::make_shared<NodeContainer>(alive_.Guard([this] { return CreateMainMenu(); }),
                                            alive_.Guard([this, chapter](Node& made) {
                                                return BuildMainMenu(static_cast<MainMenu&>(made), chapter);
                                            })));
}

std::shared_ptr<Node> LumbrixApplication::CreateMainMenu() {
    ContentManager().BeginScope(ScreenScopes::Menu());
    auto menu = std::make_shared<MainMenu>(MainMenu::Staged{});
    menu->LevelSelectEvent().AddListener(
        Callback<int32_t>(alive_.Guard([this](int32_t level) { LoadLevel(level); })));
    return menu;
}

bool LumbrixApplication::BuildMainMenu(MainMenu& menu, std::optional<int32_t> chapter) {
    if (!menu.BuildStep())
        return false;
    if (chapter) {
        menu.ShowChapter(*chapter);
        FlowLog().Info("ScreenShown", "Screen: main menu, chapter {Chapter}", *chapter);
    } else {
        FlowLog().Info("ScreenShown", "Screen: main menu");
    }
    return true;
}

std::shared_ptr<Node> LumbrixApplication::ProcessLoadLevel() {
    std::shared_ptr<LumbrixGame> game;
    int32_t chapter = 0;
    try {
        chapter = LevelTable::GetLevelPosition(levelIndex_).Chapter;
        ContentManager().BeginScope(ScreenScopes::Level(chapter));
        game = std::make_shared<LumbrixGame>(chapter);
        game->SetIntroPending(introPending_);
        game->BackEvent().AddListener(Action(alive_.Guard([this] { OnLevelBack(); })));
        game->RestartEvent().AddListener(Action(alive_.Guard([this] { RestartLevel(); })));
        game->NextEvent().AddListener(Action(alive_.Guard([this] { NextLevel(); })));
        game->LoadLevelIndex(levelIndex_);
    } catch (const std::exception& error) {
        if (game)
            game->Dispose();
        FlowLog().Error("LevelLoadFailed", "Level {Level} could not be loaded: {Error}", levelIndex_,
                        LevelFileError::Describe(error));
        leaveFailedLevel_ = true;
        return std::make_shared<Node>();
    }
    // Music never decides whether a level loads: a song that cannot be read is silence.
    SoundManager::PlayMusic(MusicOf(levelIndex_, chapter));
    FlowLog().Info("ScreenShown", "Screen: level {Level}{Intro}", levelIndex_,
                   introPending_ ? std::string(", intro") : std::string());
    return game;
}

void LumbrixApplication::OnLevelBack() {
    introPending_ = true;
    // The menu's images decode while the level fades out.
    Prefetch(ScreenScopes::Menu());
    ShowMainMenu();
}

void LumbrixApplication::RestartLevel() {
    introPending_ = false;
    LoadLevel(levelIndex_);
}

void LumbrixApplication::NextLevel() {
    introPending_ = true;
    const LevelPosition position = LevelTable::GetLevelPosition(levelIndex_);
    const LevelTable::NextStep next = LevelTable::NextAfter(position, LevelTable::ChapterSize(position.Chapter));
    switch (next.How) {
    case LevelTable::NextStep::Kind::Level:
        LoadLevel(LevelTable::GetLevelIndex(next.Place));
        break;
    case LevelTable::NextStep::Kind::FinalLevel:
        LoadLevel(LevelTable::FinalLevelFile);
        break;
    case LevelTable::NextStep::Kind::Menu:
        Prefetch(ScreenScopes::Menu());
        ShowMainMenu(next.MenuChapter);
        break;
    }
}

} // namespace lumbrix
