#pragma once

#include "engine/util/Color.h"
#include "engine/util/EventSender.h"
#include "engine/util/RectangleFloat.h"
#include "engine/util/Scheduler.h"
#include "engine/util/Vector2.h"
#include "world/GameBase.h"
#include "world/LightColor.h"
#include "world/capabilities/PositionProviderValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvel2d {
class ClickableLayer;
class IUpdatable;
class Touch;
} // namespace tarvel2d

namespace lumbrix {

class BodyClip;
class Button;
class IPositionDepedent;
class IVectorPositionProvider;
class LumbrixLevelBuilder;
class TouchPositionProvider;
// Kinds of object the scene keeps for the others to find; they are made above this layer and only
// named here.
class EndLevelBodyClip;
class GravityParticleSystem;
class GroundFall;
class HeroBodyClip;
class ParticleSystem;
class WindManager;

// What a level's objects see of the running level: its style and state, the registries they find
// each other in, the touches they take and let go, the particle systems and wind, and the steps of
// the flow they start (fail, finish, restart, the exit's portal, the HUD's buttons). The running
// level implements it; objects never reach past it.
class LevelScene : public GameBase {
public:
    // The flow.
    virtual void Restart() = 0;
    virtual void DisableRestart() = 0;
    virtual void ShowExitPortal() = 0;
    virtual void Fail(float delay) = 0;
    virtual void Finish(tarvel2d::Vector2 position) = 0;
    virtual void Back() = 0;
    virtual void HideRestartButton() = 0;
    virtual void ShowRestartButton() = 0;
    virtual void HideButton(const std::shared_ptr<lumbrix::Button>& button) = 0;
    virtual void HideBonuses() = 0;
    virtual void ShowBonuses() = 0;
    virtual void ZoomToScaleTime(tarvel2d::Vector2 point, float scale, float time) = 0;
    virtual void RenewGround() = 0;
    virtual void CollectStar() = 0;
    virtual void MarkFinished() = 0;

    // Touches.
    virtual void FreeTouch(tarvel2d::Touch& touch) = 0;
    virtual std::shared_ptr<TouchPositionProvider> GetTouchProvider(const tarvel2d::Touch& touch) const = 0;
    virtual void AddPositionProvider(const PositionProviderValue& value) = 0;
    virtual void AddWatcher(const std::shared_ptr<IPositionDepedent>& watcher) = 0;
    virtual std::shared_ptr<IVectorPositionProvider> GetRandomPositionProvider() const = 0;

    // Registries.
    virtual void RegisterHero(const std::shared_ptr<HeroBodyClip>& hero) = 0;
    virtual std::shared_ptr<HeroBodyClip> Hero() const = 0;
    virtual void SetExit(const std::shared_ptr<EndLevelBodyClip>& exit) = 0;
    // The level's exit while it lives; none before the builder sets it.
    virtual std::shared_ptr<EndLevelBodyClip> Exit() const = 0;
    virtual void SetBalloon(const std::shared_ptr<BodyClip>& balloon) = 0;
    virtual std::shared_ptr<BodyClip> Balloon() const = 0;
    virtual void SetBonusReceiver(const std::shared_ptr<BodyClip>& receiver) = 0;
    virtual std::shared_ptr<BodyClip> BonusReceiver() const = 0;
    virtual void AddGround(const std::shared_ptr<BodyClip>& ground) = 0;
    virtual void AddSnotPoint(const std::shared_ptr<BodyClip>& point) = 0;
    virtual const std::vector<std::weak_ptr<BodyClip>>& SnotPoints() const = 0;
    virtual void AddTeleport(const std::string& id, const std::shared_ptr<BodyClip>& teleport) = 0;
    virtual std::shared_ptr<BodyClip> GetTeleport(const std::string& id) const = 0;
    virtual void AddForeground(const std::shared_ptr<tarvel2d::IUpdatable>& foreground) = 0;
    virtual tarvel2d::EventSender<>& BackEvent() = 0;
    virtual void LogEvent(const std::string& line) const = 0;

    // Style and state.
    // The value for the level's style: chapter 6, chapter 4, white, black, else normal; a null
    // choice falls back to normal.
    template <class T> T Choose(T normal, T black, T white, T five, T six) const {
        const T* chosen = &normal;
        if (ChapterIndex() == 6)
            chosen = &six;
        else if (ChapterIndex() == 4)
            chosen = &five;
        else if (IsWhite())
            chosen = &white;
        else if (IsBlack())
            chosen = &black;
        return IsNull(*chosen) ? normal : *chosen;
    }
    virtual LumbrixLevelBuilder* GameBuilder() const = 0;
    virtual int32_t ChapterIndex() const = 0;
    virtual int32_t LevelIndex() const = 0;
    virtual bool IsBlack() const = 0;
    virtual bool IsWhite() const = 0;
    virtual const std::shared_ptr<tarvel2d::Scheduler>& Scheduler() const = 0;
    virtual tarvel2d::Vector2 LightPoint() const = 0;
    virtual void SetLightPoint(tarvel2d::Vector2 point) = 0;
    virtual const std::shared_ptr<tarvel2d::Node>& BackgroundLayer() const = 0;
    virtual int32_t FrameCount() const = 0;
    virtual int32_t Stars() const = 0;
    virtual bool Finished() const = 0;
    virtual void ChangeDraggedCount(int32_t delta) = 0;
    virtual bool HintsAllowed() const = 0;
    virtual void SetHintsAllowed(bool allowed) = 0;
    virtual bool IntroPending() const = 0;
    virtual tarvel2d::Color ButtonsColor() const = 0;
    virtual tarvel2d::RectangleFloat LevelBounds() const = 0;
    virtual tarvel2d::Vector2 LevelSize() const = 0;
    virtual void SetFlyOpacity(float value) = 0;
    virtual float LightPower() const = 0;
    virtual void SetLightPower(float value) = 0;
    virtual bool LightChanged() const = 0;
    virtual const LightColor& Light() const = 0;

    // The level's parts.
    virtual const std::shared_ptr<lumbrix::Button>& PauseButton() const = 0;
    virtual const std::shared_ptr<lumbrix::Button>& RestartButton() const = 0;
    virtual const std::shared_ptr<tarvel2d::ClickableLayer>& Hud() const = 0;
    virtual const std::shared_ptr<WindManager>& Wind() const = 0;
    virtual const std::shared_ptr<ParticleSystem>& FlySystem() const = 0;
    virtual const std::shared_ptr<ParticleSystem>& Dust() const = 0;
    virtual const std::shared_ptr<ParticleSystem>& Grass() const = 0;
    virtual const std::shared_ptr<ParticleSystem>& EnergySystem() const = 0;
    virtual const std::shared_ptr<GroundFall>& GroundFallSystem() const = 0;
    virtual const std::shared_ptr<GravityParticleSystem>& Weather() const = 0;

private:
    template <class T> static bool IsNull(const T& value) {
        if constexpr (requires { value == nullptr; })
            return value == nullptr;
        else
            return false;
    }
};

} // namespace lumbrix
