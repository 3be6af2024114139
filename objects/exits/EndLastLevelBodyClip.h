#pragma once

#include "objects/exits/EndLevelBodyClip.h"

#include "engine/scene/effects/CosChanger.h"

namespace lumbrix {

// The last level's exit: it does not swallow the hero. On completion its portal swells to 1.7 and
// pulses between 1.5 and 1.9 until, 8 s later, it shrinks away; a restart grows it back to 1.
class EndLastLevelBodyClip : public EndLevelBodyClip {
public:
    // The pulse's phase is drawn after the exit's own draws.
    EndLastLevelBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> clip,
                         std::shared_ptr<Hashtable> config);

    void Update(float dt) override;
    void CompleteLevel(HeroBodyClip& hero) override;
    void Restart() override;
    // Stops the pulse and closes the portal.
    void Hide();

    const tarvel2d::CosChanger& Pulse() const { return pulse_; }
    bool Pulsing() const { return pulsing_; }

private:
    tarvel2d::CosChanger pulse_;
    bool pulsing_ = false;
};

} // namespace lumbrix
