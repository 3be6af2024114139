#pragma once

#include "engine/util/EventSender.h"
#include "engine/util/Vector2.h"

#include <cstdint>

namespace lumbrix {

// The steps of a level's flow that its objects start (fail, finish, restart, back, the exit's
// portal, the bonuses shown and hidden, a camera zoom) and the state of the play they read.
class LevelFlow {
public:
    virtual ~LevelFlow() = default;

    virtual void Restart() = 0;
    virtual void DisableRestart() = 0;
    // Restarts at once when |delay| < 0.0001, else after delay seconds of unpaused play.
    virtual void Fail(float delay) = 0;
    // The level is won with the hero at position (pixels). Once: a later call does nothing.
    virtual void Finish(tarvel2d::Vector2 position) = 0;
    virtual void Back() = 0;
    virtual tarvel2d::EventSender<>& BackEvent() = 0;
    // The exit's portal appears; nothing without an exit.
    virtual void ShowExitPortal() = 0;
    virtual void HideBonuses() = 0;
    virtual void ShowBonuses() = 0;
    // Camera move over the content node's tweener.
    virtual void ZoomToScaleTime(tarvel2d::Vector2 point, float scale, float time) = 0;
    // Every ground takes its first shape again.
    virtual void RenewGround() = 0;
    virtual void CollectStar() = 0;
    virtual int32_t Stars() const = 0;
    // The level is won and no longer opens its pause panel (the hero walking into the exit).
    virtual void MarkFinished() = 0;
    virtual bool Finished() const = 0;
    virtual bool IntroPending() const = 0;
    virtual bool HintsAllowed() const = 0;
    virtual void SetHintsAllowed(bool allowed) = 0;
    // How many objects the player is dragging; never below 0.
    virtual void ChangeDraggedCount(int32_t delta) = 0;
};

} // namespace lumbrix
