#pragma once

#include "engine/Tarvel2DGame.h"
#include "engine/util/Callback.h"
#include "engine/util/LifeToken.h"
#include "engine/util/Point.h"
#include "engine/util/Vector2.h"
#include "flow/ILevelScriptView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvel2d {
class LayerColor;
class Node;
class Sprite;
class ViewSwitcher;
} // namespace tarvel2d

namespace lumbrix {

class LumbrixGame;
class MainMenu;

// The game's application: content roots, fonts and screen fit, the root with the screen switcher
// and the black fade over it, and the flow between screens (splash, first level or main menu,
// levels, back, next, restart). Every screen change fades to black in 0.5 s, disposes the old
// screen, asks for a save, builds the new one and fades back in 1.0 s; the save policy runs once
// per update and at exit.
class LumbrixApplication : public tarvel2d::Tarvel2DGame, public ILevelScriptView {
public:
    static constexpr const char* LogCategory = "Lumbrix.Flow";
    static constexpr const char* IntroWatchedKey = "PREFS_INTRO_WATCHED";

    LumbrixApplication();
    ~LumbrixApplication() override;

    void Initialize(tarvel2d::ApplicationController* controller) override;
    void Update(float seconds) override;
    void OnExiting() override;
    void OnDeactivated() override;
    void OnActivated() override;
    // A screen change (its fades included), the pause panel coming in, the carousel gliding.
    bool Settling() const override;
    void OnApplicationViewChanged() override;

    // Before Initialize: the level entered in place of the splash (the --level option).
    void SetStartLevel(std::optional<int32_t> level) { startLevel_ = level; }

    // The screen flow.
    void LoadLevel(int32_t index);
    void OnLevelBack();
    void RestartLevel();
    void NextLevel();
    void ShowSplash();
    void ShowMainMenu(std::optional<int32_t> chapter = std::nullopt);
    void LoadMusic();
    void OnSplashExit();

    // The song a level plays: "finalLevel" for 169, else "chapter<c + 1>".
    static std::string MusicOf(int32_t levelIndex, int32_t chapter);
    // The 11 songs preloaded at the start.
    static const std::vector<std::string>& Songs();

    const std::shared_ptr<tarvel2d::ViewSwitcher>& Switcher() const { return switcher_; }
    const std::shared_ptr<tarvel2d::LayerColor>& Overlay() const { return overlay_; }
    const std::shared_ptr<tarvel2d::Node>& CurrentView() const { return currentView_; }
    const std::vector<std::shared_ptr<tarvel2d::Sprite>>& Bars() const { return bars_; }
    int32_t LevelIndex() const { return levelIndex_; }
    bool IntroPending() const { return introPending_; }
    void SetIntroPending(bool pending) { introPending_ = pending; }
    // The running level shown, or none.
    LumbrixGame* Level() const;
    // The main menu shown, or none.
    MainMenu* Menu() const;
    LumbrixGame* ScriptLevel() const override { return Level(); }
    const LevelScriptClock& ScriptClock() const override { return scriptClock_; }

protected:
    std::shared_ptr<tarvel2d::RootNode> CreateRootNode() override;
    // Only the plain application asks the host for full screen; the desktop keeps the host's own.
    virtual bool ForcesFullScreen() const;

private:
    void StartApplication();
    void SetRootScaleAndPosition(tarvel2d::Point size);
    void BlockGameIfNeeded();
    void HideView(tarvel2d::Node& view, std::function<void()> done);
    void ShowView(tarvel2d::Node& view);
    // Starts the fade-in once the new screen's images are ready.
    void UpdatePendingShow(float seconds);
    void Prefetch(const std::string& scope);
    void OnViewHide(const std::weak_ptr<tarvel2d::Node>& view, const std::function<void()>& done);
    void OnChangeView();
    void SetView(std::shared_ptr<tarvel2d::Node> view);
    std::shared_ptr<tarvel2d::Node> ProcessLoadLevel();
    // The menu's start; BuildMainMenu builds the rest, a part an update.
    std::shared_ptr<tarvel2d::Node> CreateMainMenu();
    bool BuildMainMenu(MainMenu& menu, std::optional<int32_t> chapter);

    tarvel2d::LifeToken alive_;
    std::shared_ptr<tarvel2d::ViewSwitcher> switcher_;
    std::shared_ptr<tarvel2d::LayerColor> overlay_;
    std::shared_ptr<tarvel2d::Node> currentView_;
    std::vector<std::shared_ptr<tarvel2d::Sprite>> bars_;
    std::optional<int32_t> startLevel_;
    tarvel2d::Action sizeChanged_;
    float margin_ = 0.0f;
    int32_t levelIndex_ = 0;
    bool introPending_ = true;
    // A level that failed to build leaves for the menu at the next update, outside the switcher.
    bool leaveFailedLevel_ = false;
    // A new screen waits black until its images are ready (or the wait runs out), then fades in.
    bool showPending_ = false;
    // The window has lost focus: a level that arrives meanwhile opens paused.
    bool inactive_ = false;
    float showWaited_ = 0.0f;
    // The new screen, hidden during the update that built it.
    std::weak_ptr<tarvel2d::Node> unveiled_;
    uint64_t updates_ = 0;
    uint64_t shownInUpdate_ = 0;
    LevelScriptClock scriptClock_;
};

} // namespace lumbrix
