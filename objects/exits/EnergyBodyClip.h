#pragma once

#include "world/LumbrixBodyClip.h"

#include "engine/util/EventSender.h"
#include "world/capabilities/IRestartable.h"

#include <memory>
#include <vector>

namespace lumbrix {

class EnergyPart;

// A collectible energy, one of the level's stars: an invisible sensor body circled by five glowing
// particles from the level's bonus particle system. A live hero touching it collects it once; its
// particles then fly to the bonus receiver.
//
// Two-phase: the factory makes it, then Init() makes the five parts (they circle this object).
class EnergyBodyClip : public LumbrixBodyClip, public IRestartable {
public:
    static constexpr int PartCount = 5;
    // How far from the centre its circling parts show, pixels.
    static constexpr float ShownRadius = 22.0f;

    using LumbrixBodyClip::LumbrixBodyClip;
    ~EnergyBodyClip() override;

    // Hides the view and makes the parts.
    virtual void Init();

    void OnCollisionStartPoint(b2Body* other, b2Contact* contact) override;
    // After a collection: five new orbiting parts. Parts still flying finish on their own.
    void Restart() override;

    // Sent once per collection.
    tarvel2d::EventSender<>& CollectedEvent() { return collectedEvent_; }
    bool Collected() const { return collected_; }
    // None in a level without a bonus particle system (a level built by a tool).
    const std::vector<std::shared_ptr<EnergyPart>>& Parts() const { return parts_; }

private:
    void CreateParts();

    tarvel2d::EventSender<> collectedEvent_;
    std::vector<std::shared_ptr<EnergyPart>> parts_;
    bool collected_ = false;
};

} // namespace lumbrix
