#pragma once

#include "engine/input/ITouchListener.h"
#include "engine/util/Callback.h"
#include "engine/util/EventSender.h"
#include "engine/util/LifeToken.h"
#include "engine/util/RectangleFloat.h"
#include "engine/util/Scheduler.h"
#include "engine/util/Vector2.h"
#include "level/HudBar.h"
#include "level/LevelBackgrounds.h"
#include "level/LevelCamera.h"
#include "level/LevelLighting.h"
#include "level/TouchRouter.h"
#include "world/LevelScene.h"
#include "world/scene/LevelFlow.h"
#include "world/scene/LevelRegistry.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvel2d {
class Tarvel2DGame;
class Touch;
} // namespace tarvel2d

namespace lumbrix {

class FinishView;
class PausePanel;
class RootShade;
class LumbrixLevelBuilder;
struct LevelParticles;
class WindManager;

// One level being played: its chapter's style, the level-time scheduler, the particle systems and
// wind, and the restart, fail, finish, back, skip and pause flow. Its parts have one job each: the
// camera (LevelCamera), the HUD and its buttons (HudBar), the touch routing and eye targets
// (TouchRouter), the registry objects find each other in (LevelRegistry), the light
// (LevelLighting) and the backgrounds (LevelBackgrounds). It is the engine's touch listener for the
// level and hands the touches to its router.
//
// The HUD, the particle systems, the input and the veil need a running engine game with its
// content; a level made without one (tools that only build levels) builds and steps its objects
// alone.
class LumbrixGame : public LevelScene, public LevelFlow, public tarvel2d::ITouchListener {
public:
    using EventLog = std::function<void(const std::string&)>;
    using tarvel2d::Node::Dispose;

    // 0-based chapter: 1 is the black style, 3 the white style, 5 has views, a camera and a step of
    // its own.
    explicit LumbrixGame(int32_t chapterIndex);
    ~LumbrixGame() override;

    // Loading.
    // Seeds the shared random generator with the level index held before (0 for a new level), then
    // loads "level<index>iPhone".
    void LoadLevelIndex(int32_t index);
    // The same with the level already read from the file at path.
    void LoadLevelIndex(int32_t index, const std::shared_ptr<Level>& level, const std::string& path);
    // Loads and builds the level, then sets the builder's time scale to 1.2.
    void LoadLevel(const std::string& name);
    // The chapter's particle systems, the build, the camera, the backgrounds and the weather.
    void ProcessLevel(const std::shared_ptr<Level>& level) override;
    void UpdateGame(float dt) override;
    // Also freezes the content node (its tweens and animations), the HUD's touches and the weather.
    void SetPaused(bool paused) override;

    // The parts objects see.
    LevelFlow& Flow() override { return *this; }
    HudBar& Hud() override { return hud_; }
    const HudBar& Hud() const { return hud_; }
    TouchRouter& Touches() override { return touches_; }
    const TouchRouter& Touches() const { return touches_; }
    LevelRegistry& Registry() override { return registry_; }
    const LevelRegistry& Registry() const override { return registry_; }
    LevelLighting& Lighting() override { return lighting_; }
    const LevelLighting& Lighting() const override { return lighting_; }
    const LevelBackgrounds& Backgrounds() const { return backgrounds_; }
    const LevelParticles& Particles() const { return *particles_; }

    // The flow.
    // Level 0 or 66: a hard restart; else, while restarting is enabled, the veil and a soft restart.
    void Restart() override;
    void HardRestart();
    void SoftRestart();
    // Unless finished or already enabled.
    void EnableRestart();
    // When enabled: disabled, and the button shows it.
    void DisableRestart() override;
    void ShowExitPortal() override;
    void Fail(float delay) override;
    void Finish(tarvel2d::Vector2 position) override;
    void Back() override;
    void Skip();
    void DisableEvents();
    // The back key and the pause button.
    void OnBackPress();
    void OnRestartKey();
    void PauseForFocusLoss();
    // Whether the pause panel is still coming in or going.
    bool Settling() const;
    void OpenPausePanel();
    void HideBonuses() override;
    void ShowBonuses() override;
    void ZoomToScaleTime(tarvel2d::Vector2 point, float scale, float time) override;
    void RenewGround() override;
    void CollectStar() override { ++stars_; }
    int32_t Stars() const override { return stars_; }
    bool RestartEnabled() const { return restartEnabled_; }
    bool Finished() const override { return finished_; }
    void MarkFinished() override { finished_ = true; }
    // How many objects the player is dragging now; never below 0.
    int32_t DraggedCount() const { return draggedCount_; }
    void ChangeDraggedCount(int32_t delta) override { draggedCount_ = std::max(draggedCount_ + delta, 0); }
    bool HintsAllowed() const override { return hintsAllowed_; }
    void SetHintsAllowed(bool allowed) override { hintsAllowed_ = allowed; }
    bool IntroPending() const override { return introPending_; }
    void SetIntroPending(bool pending) { introPending_ = pending; }
    bool EnteringEndPortal() const;

    // Touches: the router's, with the level held for the call.
    bool TouchBegin(tarvel2d::Touch& touch) override;
    bool TouchMove(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch& touch) override;
    // The owner (if any) loses the touch and gets its end.
    void ReleaseTouch(tarvel2d::Touch& touch);

    // Events for the application: hard restart (rebuild), back to the menu, on to the next level.
    tarvel2d::EventSender<>& RestartEvent() { return restartEvent_; }
    tarvel2d::EventSender<>& BackEvent() override { return backEvent_; }
    tarvel2d::EventSender<>& NextEvent() { return nextEvent_; }
    // One line per step of the flow ("restart soft", "restart enabled", "fail 1", "finish",
    // "pause", "resume", "touch 1 begin free"), for probes.
    void SetEventLog(EventLog log) { eventLog_ = std::move(log); }
    void LogEvent(const std::string& line) const override;

    // Style and state.
    // The current builder as the game's builder; none before the first level.
    LumbrixLevelBuilder* GameBuilder() const override;
    int32_t ChapterIndex() const override { return chapterIndex_; }
    int32_t LevelIndex() const override { return levelIndex_; }
    bool IsBlack() const override { return isBlack_; }
    bool IsWhite() const override { return isWhite_; }
    // Advanced by UpdateGame.
    const std::shared_ptr<tarvel2d::Scheduler>& Scheduler() const override { return scheduler_; }
    const std::shared_ptr<tarvel2d::Node>& BackgroundLayer() const override { return backgroundLayer_; }
    int32_t FrameCount() const override { return frameCount_; }
    tarvel2d::RectangleFloat LevelBounds() const override { return levelBounds_; }
    tarvel2d::Vector2 LevelSize() const override { return levelSize_; }

    // The level's views.
    const std::shared_ptr<lumbrix::PausePanel>& PausePanel() const { return pausePanel_; }
    const std::shared_ptr<lumbrix::FinishView>& FinishView() const { return finishView_; }
    const std::shared_ptr<lumbrix::RootShade>& Veil() const { return veil_; }

protected:
    void Dispose(bool disposing) override;
    void OnLevelBuilt(const Level& level) override;
    void OnLoadLevelLevel(const std::string& name, const std::shared_ptr<Level>& level) override;

private:
    // Keeps the level alive for a call that may end in its owner letting it go; none while it is
    // being made or destroyed.
    std::shared_ptr<tarvel2d::Node> Hold();
    // The member, called with the level held, while the level lives.
    tarvel2d::Action WhileAlive(void (LumbrixGame::*member)());
    // The same for one of the level's events.
    tarvel2d::Action WhileAlive(tarvel2d::EventSender<>& event);
    // The engine's hooks out: touch listener, back key, key 116; once.
    void Detach();
    void CreateViews();
    void SetRestartEnabled(bool enabled);
    // The grass flies keep off every energy, so a swarm never hides one.
    void KeepFliesOffEnergies();
    void PlaceProcessed(const std::shared_ptr<tarvel2d::Node>& node, tarvel2d::Node& parent, int layer);

    // Dropped first in the destructor: what still holds a callback of the level sees it gone.
    tarvel2d::LifeToken alive_;
    tarvel2d::Tarvel2DGame* engine_ = nullptr;
    int32_t chapterIndex_;
    bool isBlack_;
    bool isWhite_;
    // Shared with the registry, which holds it weakly.
    std::shared_ptr<LevelParticles> particles_;
    std::shared_ptr<WindManager> wind_;
    LevelRegistry registry_;
    TouchRouter touches_;
    HudBar hud_;
    LevelLighting lighting_;
    LevelCamera camera_;
    LevelBackgrounds backgrounds_;
    std::shared_ptr<tarvel2d::Scheduler> scheduler_;
    std::shared_ptr<tarvel2d::Node> backgroundLayer_;
    std::shared_ptr<lumbrix::PausePanel> pausePanel_;
    std::shared_ptr<lumbrix::FinishView> finishView_;
    std::shared_ptr<lumbrix::RootShade> veil_;
    tarvel2d::EventSender<> restartEvent_;
    tarvel2d::EventSender<> backEvent_;
    tarvel2d::EventSender<> nextEvent_;
    int32_t frameCount_ = 0;
    int32_t levelIndex_ = 0;
    int32_t stars_ = 0;
    int32_t draggedCount_ = 0;
    bool hintsAllowed_ = true;
    bool introPending_ = false;
    bool restartEnabled_ = false;
    bool finished_ = false;
    // Finish ran: the score is recorded and the finish view shown.
    bool finishDone_ = false;
    tarvel2d::RectangleFloat levelBounds_;
    tarvel2d::Vector2 levelSize_;
    // The nodes a level build placed outside the builder, taken away again when the build fails.
    std::vector<std::weak_ptr<tarvel2d::Node>> processed_;
    // The engine's hooks, kept to remove them by identity.
    tarvel2d::Action backKeyAction_;
    tarvel2d::Action restartKeyAction_;
    bool touchListening_ = false;
    bool detached_ = false;
    EventLog eventLog_;
};

} // namespace lumbrix
