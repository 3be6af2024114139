#pragma once

#include "engine/util/Callback.h"
#include "engine/util/EventSender.h"
#include "world/physics/JointHandle.h"

#include <cstdint>
#include <memory>
#include <string>

class b2Fixture;

namespace lumbrix {

class BaloonBodyClip;
class BaloonDrag;
class BaloonLift;
class HeroBodyClip;

// What hangs from the balloon: the hero on a joint at the tail's end, and the ropes. Linked, the
// balloon damps its motion, grows a solid circle 0.2 s later and listens to the hero's teleport,
// which lets the hero go; let go, it drops the joint and the circle and frees its damping 0.2 s
// later. Free, the balloon and the hero pushed together for SeparationDelay are pushed apart
// sideways. Physics units and seconds.
class BaloonCarrier {
public:
    // The balloon owns the part and its siblings, and outlives them.
    BaloonCarrier(BaloonBodyClip& balloon, BaloonDrag& drag, BaloonLift& lift);
    ~BaloonCarrier();
    BaloonCarrier(const BaloonCarrier&) = delete;
    BaloonCarrier& operator=(const BaloonCarrier&) = delete;

    // Takes the hero on the tail's end; nothing when linked, without a hero, with ropes off or when
    // the balloon cannot die.
    void Link();
    // Lets go of the hero; nothing when it carries none.
    void Release();
    // Free: the damping of a balloon on its own.
    void RefreshDamping();
    // The push apart from a hero too close for too long.
    void UpdateSeparation(float dt);

    bool Linked() const { return linked_; }
    bool SnotEnabled() const { return snotEnabled_; }
    void SetSnotEnabled(bool enabled) { snotEnabled_ = enabled; }
    int32_t RopeCount() const { return ropeCount_; }
    void SetRopeCount(int32_t count) { ropeCount_ = count; }
    const JointHandle& HeroJoint() const { return heroJoint_; }
    b2Fixture* SolidFixture() const { return solidFixture_; }
    float SeparationTime() const { return separationTime_; }
    tarvel2d::EventSender<>& LinkedEvent() { return linkedEvent_; }

private:
    void CreateSolid();
    void OnHeroTeleport();
    void Report(const std::string& line) const;

    BaloonBodyClip& balloon_;
    BaloonDrag& drag_;
    BaloonLift& lift_;
    tarvel2d::EventSender<> linkedEvent_;
    tarvel2d::Action heroTeleportHandler_;
    // The hero whose teleport event it listens to while linked.
    std::weak_ptr<HeroBodyClip> listenedHero_;
    JointHandle heroJoint_;
    b2Fixture* solidFixture_ = nullptr;
    float separationTime_ = 0.0f;
    int32_t ropeCount_ = 0;
    bool linked_ = false;
    bool snotEnabled_ = true;
};

} // namespace lumbrix
