#pragma once

#include "engine/input/ITouchListener.h"
#include "engine/tween/EaseFunction.h"
#include "engine/util/Callback.h"
#include "engine/util/Color.h"
#include "engine/util/EventSender.h"
#include "engine/util/RectangleFloat.h"
#include "engine/util/Scheduler.h"
#include "engine/util/Vector2.h"
#include "world/LevelScene.h"
#include "world/capabilities/PositionProviderValue.h"
#include "world/LightColor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvel2d {
class ClickableLayer;
class Tarvel2DGame;
class Touch;
} // namespace tarvel2d

namespace lumbrix {

class BackgroundBase;
class BodyClip;
class Button;
class FinishView;
class PausePanel;
class RootShade;
class CoveredButtons;
class EndLevelBodyClip;
class GravityParticleSystem;
class HeroBodyClip;
class GroundFall;
class Hashtable;
class IClickable;
class IPositionDepedent;
class IVectorPositionProvider;
class LumbrixLevelBuilder;
class ParticleSystem;
class TouchPositionProvider;
class WindManager;

// One level being played: its chapter's style, the camera over its content, the HUD with the pause
// and restart buttons, the pause panel and the level-complete view, the level-time scheduler, the
// particle systems and wind, the registries objects find each other in, and the restart, fail,
// finish, back, skip and pause flow. It is the engine's touch listener for the level and hands each
// touch to the object under it that claims it.
//
// The HUD, the particle systems, the input and the veil need a running engine game with its
// content; a level made without one (tools that only build levels) builds and steps its objects
// alone. Registries hold objects weakly: what is gone is skipped.
class LumbrixGame : public LevelScene, public tarvel2d::ITouchListener {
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

    // The flow.
    // Level 0 or 66: a hard restart; else, while restarting is enabled, the veil and a soft restart.
    void Restart() override;
    void HardRestart();
    void SoftRestart();
    // Unless finished or already enabled.
    void EnableRestart();
    // When enabled: disabled, and the button shows it.
    void DisableRestart() override;
    // The exit's portal appears; nothing without an exit.
    void ShowExitPortal() override;
    // Restarts at once when |delay| < 0.0001, else after delay seconds of unpaused play.
    void Fail(float delay) override;
    // The level is won with the hero at position (pixels). Once: a later call does nothing.
    void Finish(tarvel2d::Vector2 position) override;
    void Back() override;
    void Skip();
    void DisableEvents();
    // The back key and the pause button.
    void OnBackPress();
    void OnRestartKey();
    void PauseForFocusLoss();
    void OpenPausePanel();
    void RefreshRestartButton();
    void HideRestartButton() override;
    void ShowRestartButton() override;
    // Disables the button, fades it out and hides it.
    void HideButton(const std::shared_ptr<lumbrix::Button>& button) override;
    void HideBonuses() override;
    void ShowBonuses() override;
    // Camera moves over the content node's tweener.
    void ZoomToScaleTime(tarvel2d::Vector2 point, float scale, float time) override;
    void ZoomToScaleRightTopLeftBottomTime(tarvel2d::Vector2 point, float scale, tarvel2d::Vector2 rightTop,
                                           tarvel2d::Vector2 leftBottom, float time,
                                           tarvel2d::EaseFunction easing);
    void RenewGround() override;
    void CollectStar() override { ++stars_; }

    // Touch routing and eye targets.
    bool TouchBegin(tarvel2d::Touch& touch) override;
    bool TouchMove(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch& touch) override;
    // The owner asked to let go: the touch joins the free touches without the owner being told.
    void FreeTouch(tarvel2d::Touch& touch) override;
    // The owner (if any) loses the touch and gets its end.
    void ReleaseTouch(tarvel2d::Touch& touch);
    void UpdateFreeTouch(tarvel2d::Touch& touch);
    // Offers the touch to the clickable objects under it; true when one took it.
    bool ProcessTouchIsFree(tarvel2d::Touch& touch, bool free);
    std::shared_ptr<TouchPositionProvider> GetTouchProvider(const tarvel2d::Touch& touch) const override;
    void AddPositionProvider(const PositionProviderValue& value) override;
    void AddWatcher(const std::shared_ptr<IPositionDepedent>& watcher) override;
    // A provider drawn at random by weight; none without providers.
    std::shared_ptr<IVectorPositionProvider> GetRandomPositionProvider() const override;
    // The walk of the weighted choice for a given u in [0, 1).
    std::shared_ptr<IVectorPositionProvider> ChooseProvider(double u) const;

    // Registries.
    // The level's hero and a target for eyes with weight 5.
    void RegisterHero(const std::shared_ptr<HeroBodyClip>& hero) override;
    std::shared_ptr<HeroBodyClip> Hero() const override { return hero_.lock(); }
    void SetExit(const std::shared_ptr<EndLevelBodyClip>& exit) override { exit_ = exit; }
    std::shared_ptr<EndLevelBodyClip> Exit() const override { return exit_.lock(); }
    void SetBalloon(const std::shared_ptr<BodyClip>& balloon) override { balloon_ = balloon; }
    std::shared_ptr<BodyClip> Balloon() const override { return balloon_.lock(); }
    void SetBonusReceiver(const std::shared_ptr<BodyClip>& receiver) override { bonusReceiver_ = receiver; }
    std::shared_ptr<BodyClip> BonusReceiver() const override { return bonusReceiver_.lock(); }
    void AddGround(const std::shared_ptr<BodyClip>& ground) override { grounds_.push_back(ground); }
    void AddSnotPoint(const std::shared_ptr<BodyClip>& point) override { snotPoints_.push_back(point); }
    // The rope points in the order added; those gone read null.
    const std::vector<std::weak_ptr<BodyClip>>& SnotPoints() const override { return snotPoints_; }
    void AddTeleport(const std::string& id, const std::shared_ptr<BodyClip>& teleport) override {
        teleports_[id] = teleport;
    }
    // None when the id is absent or its teleport is gone.
    std::shared_ptr<BodyClip> GetTeleport(const std::string& id) const override;
    void AddForeground(const std::shared_ptr<tarvel2d::IUpdatable>& foreground) override {
        foregrounds_.push_back(foreground);
    }
    const std::vector<std::shared_ptr<BackgroundBase>>& Backgrounds() const { return backgrounds_; }
    const std::vector<PositionProviderValue>& Providers() const { return providers_; }
    float TotalWeight() const { return totalWeight_; }
    // The touches no object has taken, in the order they became free.
    const std::vector<tarvel2d::Touch*>& FreeTouches() const { return freeTouches_; }
    // The object that owns a touch, or none.
    std::shared_ptr<BodyClip> TouchOwner(const tarvel2d::Touch& touch) const;

    // Events for the application: hard restart (rebuild), back to the menu, on to the next level.
    tarvel2d::EventSender<>& RestartEvent() { return restartEvent_; }
    tarvel2d::EventSender<>& BackEvent() override { return backEvent_; }
    tarvel2d::EventSender<>& NextEvent() { return nextEvent_; }
    // One line per step of the flow ("restart soft", "restart enabled", "fail 1", "finish",
    // "pause", "resume", "touch 1 begin free"), for probes.
    void SetEventLog(EventLog log) { eventLog_ = std::move(log); }
    // A line for that log, from the level's objects ("rope grabbed").
    void LogEvent(const std::string& line) const override { Log(line); }

    // Style and state.
    // The current builder as the game's builder; none before the first level.
    LumbrixLevelBuilder* GameBuilder() const override;
    int32_t ChapterIndex() const override { return chapterIndex_; }
    int32_t LevelIndex() const override { return levelIndex_; }
    bool IsBlack() const override { return isBlack_; }
    bool IsWhite() const override { return isWhite_; }
    // Level-time actions: advanced by UpdateGame, so they wait while the level is paused. Shared, so
    // that what was scheduled can tell whether the scheduler is still there.
    const std::shared_ptr<tarvel2d::Scheduler>& Scheduler() const override { return scheduler_; }
    // Physics units.
    tarvel2d::Vector2 LightPoint() const override { return lightPoint_; }
    void SetLightPoint(tarvel2d::Vector2 point) override { lightPoint_ = point; }
    // The content node's child at layer -10 that holds the level's backgrounds.
    const std::shared_ptr<tarvel2d::Node>& BackgroundLayer() const override { return backgroundLayer_; }
    int32_t FrameCount() const override { return frameCount_; }
    int32_t Stars() const override { return stars_; }
    bool RestartEnabled() const { return restartEnabled_; }
    bool RestartButtonHidden() const { return restartButtonHidden_; }
    bool Finished() const override { return finished_; }
    // The level is won and no longer opens its pause panel (the hero walking into the exit).
    void MarkFinished() override { finished_ = true; }
    // How many objects the player is dragging now; never below 0.
    int32_t DraggedCount() const { return draggedCount_; }
    void ChangeDraggedCount(int32_t delta) override { draggedCount_ = draggedCount_ + delta > 0 ? draggedCount_ + delta : 0; }
    bool HintsAllowed() const override { return hintsAllowed_; }
    void SetHintsAllowed(bool allowed) override { hintsAllowed_ = allowed; }
    bool IntroPending() const override { return introPending_; }
    void SetIntroPending(bool pending) { introPending_ = pending; }
    bool EnteringEndPortal() const;
    tarvel2d::Color ButtonsColor() const override { return buttonsColor_; }
    // The visible part of the level, physics units.
    tarvel2d::RectangleFloat LevelBounds() const override { return levelBounds_; }
    // Pixels, from the level file.
    tarvel2d::Vector2 LevelSize() const override { return levelSize_; }
    float FlyOpacity() const { return flyOpacity_; }
    void SetFlyOpacity(float value) override;
    float LightPower() const override { return lightPower_; }
    void SetLightPower(float value) override;
    bool LightChanged() const override { return lightChanged_; }
    const LightColor& BaseLight() const { return baseLight_; }
    const LightColor& Light() const override { return light_; }

    // The level's parts.
    const std::shared_ptr<lumbrix::Button>& PauseButton() const override { return pauseButton_; }
    const std::shared_ptr<lumbrix::Button>& RestartButton() const override { return restartButton_; }
    const std::shared_ptr<lumbrix::PausePanel>& PausePanel() const { return pausePanel_; }
    const std::shared_ptr<lumbrix::FinishView>& FinishView() const { return finishView_; }
    const std::shared_ptr<tarvel2d::ClickableLayer>& Hud() const override { return hud_; }
    const std::shared_ptr<lumbrix::RootShade>& Veil() const { return veil_; }
    const std::shared_ptr<CoveredButtons>& Covered() const { return coveredButtons_; }
    const std::shared_ptr<WindManager>& Wind() const override { return wind_; }
    const std::shared_ptr<ParticleSystem>& FlySystem() const override { return flySystem_; }
    const std::shared_ptr<ParticleSystem>& Dust() const override { return dust_; }
    const std::shared_ptr<ParticleSystem>& Grass() const override { return grass_; }
    const std::shared_ptr<ParticleSystem>& EnergySystem() const override { return energySystem_; }
    const std::shared_ptr<GroundFall>& GroundFallSystem() const override { return groundFall_; }
    const std::shared_ptr<GravityParticleSystem>& Weather() const override { return weather_; }
    // The class name of the weather, or "none".
    const std::string& WeatherKind() const { return weatherKind_; }

    // The place a background item's node takes in chapter index 5: scaled up to cover the view and
    // centred in it. Returns (position, scale).
    static std::pair<tarvel2d::Vector2, tarvel2d::Vector2>
    FitNewFriendBackground(tarvel2d::Vector2 size, tarvel2d::Vector2 anchor, tarvel2d::Vector2 scale,
                           tarvel2d::Vector2 viewOrigin, tarvel2d::Vector2 viewSize, float rotation);

protected:
    void Dispose(bool disposing) override;
    void OnLevelBuilt(const Level& level) override;
    void OnLoadLevelLevel(const std::string& name, const std::shared_ptr<Level>& level) override;

private:
    // Keeps the level alive for a call that may end in its owner letting it go; none while it is
    // being made or destroyed.
    std::shared_ptr<tarvel2d::Node> Hold();
    // The engine's hooks out: touch listener, back key, key 116; once.
    void Detach();
    void Log(const std::string& line) const;
    void CreateHud();
    void ProcessBackgroundItem(const Hashtable& item);
    // The grass flies keep off every energy, so a swarm never hides one.
    void KeepFliesOffEnergies();
    void PlaceProcessed(const std::shared_ptr<tarvel2d::Node>& node, tarvel2d::Node& parent, int layer);
    void UpdateFreeTouches();
    void RemoveTouchProvider(tarvel2d::Touch& touch);
    std::string OwnerName(const tarvel2d::Touch& touch) const;
    void LogTouch(const tarvel2d::Touch& touch, const char* phase) const;

    struct Owner {
        std::weak_ptr<BodyClip> Object;
        IClickable* Clickable = nullptr;
    };

    // Reset first in the destructor: what still holds a callback of the level sees it gone.
    std::shared_ptr<bool> alive_;
    tarvel2d::Tarvel2DGame* engine_ = nullptr;
    bool restartButtonHidden_ = false;
    bool isBlack_;
    bool isWhite_;
    std::vector<std::weak_ptr<BodyClip>> snotPoints_;
    tarvel2d::EventSender<> restartEvent_;
    std::shared_ptr<lumbrix::PausePanel> pausePanel_;
    std::vector<std::shared_ptr<BackgroundBase>> backgrounds_;
    std::unordered_map<tarvel2d::Touch*, Owner> touchOwners_;
    std::shared_ptr<lumbrix::FinishView> finishView_;
    std::vector<std::shared_ptr<tarvel2d::IUpdatable>> foregrounds_;
    std::vector<tarvel2d::Touch*> freeTouches_;
    std::vector<tarvel2d::Touch*> takenTouches_;
    std::shared_ptr<lumbrix::Button> pauseButton_;
    std::shared_ptr<GravityParticleSystem> weather_;
    std::string weatherKind_ = "none";
    std::vector<std::weak_ptr<IPositionDepedent>> watchers_;
    std::vector<PositionProviderValue> providers_;
    // The providers of the touches the level took, which the level owns.
    std::vector<std::shared_ptr<TouchPositionProvider>> touchProviders_;
    std::shared_ptr<lumbrix::Button> restartButton_;
    std::shared_ptr<lumbrix::RootShade> veil_;
    LightColor baseLight_;
    std::unordered_map<std::string, std::weak_ptr<BodyClip>> teleports_;
    std::shared_ptr<tarvel2d::Scheduler> scheduler_;
    std::shared_ptr<WindManager> wind_;
    std::shared_ptr<tarvel2d::Node> backgroundLayer_;
    tarvel2d::EventSender<> backEvent_;
    tarvel2d::EventSender<> nextEvent_;
    std::weak_ptr<HeroBodyClip> hero_;
    std::vector<std::weak_ptr<BodyClip>> grounds_;
    LightColor light_;
    std::shared_ptr<ParticleSystem> flySystem_;
    std::shared_ptr<ParticleSystem> dust_;
    std::shared_ptr<ParticleSystem> grass_;
    std::shared_ptr<ParticleSystem> energySystem_;
    std::shared_ptr<GroundFall> groundFall_;
    std::weak_ptr<EndLevelBodyClip> exit_;
    std::weak_ptr<BodyClip> bonusReceiver_;
    std::weak_ptr<BodyClip> balloon_;
    std::shared_ptr<tarvel2d::ClickableLayer> hud_;
    std::shared_ptr<CoveredButtons> coveredButtons_;
    float flyOpacity_ = 255.0f;
    float lightPower_ = 1.0f;
    float totalWeight_ = 0.0f;
    int32_t frameCount_ = 0;
    int32_t chapterIndex_;
    int32_t levelIndex_ = 0;
    int32_t stars_ = 0;
    int32_t draggedCount_ = 0;
    bool lightChanged_ = false;
    bool hintsAllowed_ = true;
    bool introPending_ = false;
    bool restartEnabled_ = false;
    bool finished_ = false;
    // Finish ran: the score is recorded and the finish view shown.
    bool finishDone_ = false;
    tarvel2d::Color buttonsColor_;
    tarvel2d::Vector2 lightPoint_;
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
