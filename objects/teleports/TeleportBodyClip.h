#pragma once

#include "world/LumbrixBodyClip.h"
#include "engine/util/EventSender.h"

#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

class Portal;
class TeleportPortal;

// One of a pair of teleports. The hero or a balloon touching it shrinks into it, reappears at the
// twin with its velocity kept (or capped at 700 pixels per second with "limitSpeed") and grows
// back, while both rings pulse. An object that arrives stays in the twin's Inside list until its
// contact with the twin ends, so it is not sent straight back. A teleport without a twin ignores
// contacts.
//
// Teleports of one "color" pair through the running level's registry: the first registers, the
// next pairs with it both ways, a third pairs with the first (which then points to the third).
//
// Two-phase: the factory makes it, then Init() reads the settings, makes the rings and pairs it.
class TeleportBodyClip : public LumbrixBodyClip {
public:
    // Physics units per second: 700 pixels per second.
    static constexpr float SpeedLimit = 23.333334f;

    using LumbrixBodyClip::LumbrixBodyClip;
    ~TeleportBodyClip() override;

    // "limitSpeed" (optional boolean) and "color" (required; not text counts as "0"); an
    // InvalidDataException naming the key when "color" is absent.
    virtual void Init();

    // The level's view node is taken away: the rings are the teleport's look.
    const std::shared_ptr<tarvel2d::Node>& Clip() const override;
    void OnCollisionStartPoint(b2Body* other, b2Contact* contact) override;
    void OnCollisionEndPoint(b2Body* other, b2Contact* contact) override;

    // The receiving side: UsedEvent, the ring shrinks and swells.
    void Use();
    // After the shrink: the object goes to the twin and grows there.
    void MoveHero(const std::shared_ptr<BodyClip>& object);
    static void ScaleHero(BodyClip& object);
    void SetMaxScale();
    void RestoreScale();

    // Seconds the object takes to shrink into the teleport at the speed (pixels per second).
    static float ShrinkTime(float pixelsPerSecond);
    // The object may be sent now (the hero may teleport, a balloon has ropes allowed and may die).
    static bool MaySend(BodyClip& object);

    std::shared_ptr<TeleportBodyClip> Twin() const { return twin_.lock(); }
    bool LimitSpeed() const { return limitSpeed_; }
    const std::string& Color() const { return color_; }
    bool IsInside(const BodyClip& object) const;
    std::size_t InsideCount() const { return inside_.size(); }
    tarvel2d::EventSender<>& UsedEvent() { return usedEvent_; }
    // None in a level built without a running game's content.
    const std::shared_ptr<lumbrix::Portal>& GetPortal() const { return portal_; }
    const std::shared_ptr<TeleportPortal>& Shadow() const { return shadow_; }

private:
    void RemoveInside(const BodyClip& object);
    void SetPortalScale(float scale);
    void ScheduleSelf(void (TeleportBodyClip::*member)(), float delay);
    std::string Name() const;

    std::shared_ptr<lumbrix::Portal> portal_;
    std::shared_ptr<TeleportPortal> shadow_;
    std::weak_ptr<TeleportBodyClip> twin_;
    // Held weakly: an object gone while inside is dropped.
    std::vector<std::weak_ptr<BodyClip>> inside_;
    tarvel2d::EventSender<> usedEvent_;
    std::string color_ = "0";
    bool limitSpeed_ = false;
};

} // namespace lumbrix
