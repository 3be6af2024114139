#pragma once

#include "world/LumbrixBodyClip.h"
#include "engine/scene/effects/CosChanger.h"
#include "engine/util/Callback.h"
#include "engine/util/Vector2.h"
#include "world/capabilities/IClickable.h"
#include "world/capabilities/IRestartable.h"

#include <memory>
#include <string>

class b2Fixture;

namespace tarvel2d {
class MovieClip;
class Node;
} // namespace tarvel2d

namespace lumbrix {

class ILaunchable;
class WhiteSmoke;

// A puffing cup fixed in the level. A creature (the hero or the balloon) touching its sticky mouth
// is sucked in, centred on the spring's axis and held; a tap then fires it out along the axis with
// a puff of smoke. An empty spring only puffs at a tap. Idle, it breathes and lets out thin wisps.
//
// The body's fixtures whose settings hold "sticky" are the mouth (made sensors), those holding
// "base" the inner walls of the cup. The axis points along BodyAngle() + pi/2.
//
// Two-phase: the factory makes it, shares it, then calls Init(), which replaces the view, makes
// the shadow and the smoke (virtual calls and the shared object are needed there).
class SpringBodyClip : public LumbrixBodyClip, public IClickable, public IRestartable {
public:
    // Writes "noShadow" = "true" into the settings. An InvalidDataException when there is no body.
    SpringBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                   std::shared_ptr<Hashtable> config);
    ~SpringBodyClip() override;

    // The view (an InvalidDataException unless it is a movie clip), shadow, smoke, breath and
    // fixtures. Once, after the object is shared.
    virtual void Init();

    // Pixel offsets in the view's own frame.
    static constexpr tarvel2d::Vector2 TapOffset{0.0f, 20.0f};
    static constexpr tarvel2d::Vector2 DefaultSmokePoint{0.0f, 60.0f};
    static constexpr tarvel2d::Vector2 SuckOffsetPixels{0.0f, 40.0f};
    // Physics units: a tap is taken closer than this (35 pixels) to the tap point.
    static constexpr float TapRadius = 1.1666666f;
    // Physics units: the launch strength falls to nothing this far (200 pixels) past the rim.
    static constexpr float LaunchFalloff = 6.6666665f;
    // Physics units: the hero's radius for the falloff (25 pixels).
    static constexpr float CreatureRadius = 0.8333333f;
    // Seconds of level time after a launch in which nothing is caught.
    static constexpr float CatchPause = 0.2f;
    // Velocity (units per second) given per unit of Power at full strength.
    static constexpr float LaunchSpeed = 25.0f;
    // Frames of the view.
    static constexpr float RestFrame = 7.0f;

    // IClickable.
    int32_t Priority(tarvel2d::Vector2 point) override;
    float TouchDistance(tarvel2d::Vector2 point) override { return LumbrixBodyClip::TouchDistance(point); }
    bool AcceptFreeTouches() override { return false; }
    bool TouchBegan(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch&) override {}
    void TouchMove(tarvel2d::Touch&) override {}
    // IRestartable: only the catch pause is reset; a held creature is let go by its own restart.
    void Restart() override;

    void Update(float dt) override;
    // The spring's current view (the catalog clip that replaced the level's).
    const std::shared_ptr<tarvel2d::Node>& Clip() const override;
    void UpdatePosition() override;
    void UpdateRotation() override;
    void OnCollisionPoint(b2Body* other, b2Contact* contact) override;
    void OnCollisionStartPoint(b2Body* other, b2Contact* contact) override;
    void OnCollisionEndPoint(b2Body* other, b2Contact* contact) override;

    // The catalog name of the view for the level's style.
    virtual std::string GetClipName() const;
    // Pixels in the view's frame where the smoke leaves.
    virtual tarvel2d::Vector2 SmokePoint() const { return DefaultSmokePoint; }
    // The given creature (or none) becomes the held one; the spring listens to its teleport (or
    // release) event while it holds it.
    virtual void SetSticked(const std::shared_ptr<BodyClip>& creature);
    virtual void CreateShadow();
    virtual void UpdateSticked();

    // The object is a launchable the spring may catch and fire.
    bool CanLaunch(const BodyClip* object) const;
    // Fires the held creature.
    void Launch();
    // Kicks off every launchable touching the mouth but the held one.
    void LaunchTouching();
    void ApplyImpulseTo(BodyClip& creature);
    void ApplyImpulseTo(float strength, b2Body* body);
    void Spit();
    void ReverseSmoke();
    void FixAnimation();
    void UpdateSuckingClip();
    void FixClosePosition(tarvel2d::Vector2 relative);
    // Outside the step: the held body placed at the spring-frame position, contacts found at once.
    void ApplyRelativePosition(tarvel2d::Vector2 relative);
    void CheckFixed(float sideOffset);
    void RefreshPoints();
    void RefreshSmokeAngle();
    void SetSmokeRange(float spread);
    void SetThinSmokeRange();
    void SetWhideSmokeRange();
    void CreateSmoke();
    // The held creature teleported, restarted or was released: let go of it.
    void OnTeleport();

    // Contact queries: only the presence of the key in a fixture's settings table counts.
    static bool CheckFixtureKey(const b2Fixture* fixture, const char* key);
    static bool CheckBodyContactsKeyCount(const b2Body* body, const char* key, int count);
    bool CheckStickedBodyContacts(const char* key) const;

    // Physics units.
    tarvel2d::Vector2 WorldSuckPoint() const;
    tarvel2d::Vector2 TapPoint() const;

    // State.
    std::shared_ptr<BodyClip> Sticked() const { return sticked_.lock(); }
    const std::shared_ptr<tarvel2d::MovieClip>& View() const { return view_; }
    const std::shared_ptr<WhiteSmoke>& Smoke() const { return smoke_; }
    const std::shared_ptr<tarvel2d::Node>& Shadow() const { return shadow_; }
    const tarvel2d::CosChanger& Breath() const { return breath_; }
    float LastLaunchTime() const { return lastLaunchTime_; }
    float Power() const { return power_; }
    float SuckRadius() const { return suckRadius_; }
    float PuffTimer() const { return puffTimer_; }
    void SetPuffTimer(float seconds) { puffTimer_ = seconds; }
    tarvel2d::Vector2 LaunchOffset() const { return launchOffset_; }
    tarvel2d::Vector2 RelativePosition() const { return relativePosition_; }
    tarvel2d::Vector2 SuckOffset() const { return suckOffset_; }
    // The view shows the rest frame and is stopped.
    bool Resting() const;

protected:
    void ProcessCollisionPoint(b2Body* other, b2Contact* contact);
    // The held body, or null when nothing is held or its body is gone.
    b2Body* StickedBody() const;
    // Physics units in the body's frame.
    void SetLaunchOffset(tarvel2d::Vector2 offset) { launchOffset_ = offset; }
    void Report(const std::string& line) const;

private:
    float LevelTime() const;
    static std::string NameOf(const BodyClip& object);
    // Off the held creature's event.
    void Unsubscribe();

    tarvel2d::CosChanger breath_{0.0f, 1.0f, 0.06f, 0.0f};
    std::shared_ptr<tarvel2d::Node> viewNode_;
    std::shared_ptr<tarvel2d::MovieClip> view_;
    std::shared_ptr<WhiteSmoke> smoke_;
    std::shared_ptr<tarvel2d::Node> shadow_;
    std::weak_ptr<BodyClip> sticked_;
    // The listener given to the held creature's event, kept to remove it by identity.
    tarvel2d::Action teleportHandler_;
    // The listener given to the view's added-to-stage event.
    tarvel2d::Action stageHandler_;
    float lastLaunchTime_ = -CatchPause;
    float power_ = 1.0f;
    float suckRadius_ = 5.0f;
    float puffTimer_ = 2.0f;
    tarvel2d::Vector2 launchOffset_;
    tarvel2d::Vector2 relativePosition_;
    tarvel2d::Vector2 suckOffset_;
};

} // namespace lumbrix
