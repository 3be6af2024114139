#pragma once

#include "engine/util/EventSender.h"
#include "world/capabilities/ILaunchable.h"

namespace lumbrix {

// What a spring needs of the balloon: whether it may be caught and fired, and the event that tells
// a spring holding it to let go.
class ILaunchableBalloon : public ILaunchable {
public:
    // Physics units: how far the balloon's rim lies from its centre, for the launch falloff.
    static constexpr float Radius = 1.0f;

    // Carrying the hero.
    virtual bool Linked() const = 0;
    virtual bool SnotEnabled() const = 0;
    virtual bool CanDie() = 0;
    // Sent when the balloon is let go of (released, burst, restarted).
    virtual tarvel2d::EventSender<>& ReleaseEvent() = 0;
};

} // namespace lumbrix
