#pragma once

#include "engine/util/Callback.h"
#include "engine/util/Vector2.h"

#include <cstdint>
#include <string>

namespace tarvel2d {
class Node;
} // namespace tarvel2d

namespace lumbrix {

class BaloonBodyClip;
class BaloonCarrier;
class BaloonDrag;

// How the balloon ends and comes back. Spikes make it swell for SwellTicks updates and burst; the
// flower draws it in; falling below the level restarts the level, unless the level was completed.
// Every restart brings it back at its start through its portal: faded out, moved, the portal
// opened, the body shown and grown, set free, the portal closed, each step a scheduled token that
// a new sequence cancels.
class BaloonLife {
public:
    // The balloon owns the part and its siblings, and outlives them.
    BaloonLife(BaloonBodyClip& balloon, BaloonDrag& drag, BaloonCarrier& carrier)
        : balloon_(balloon), drag_(drag), carrier_(carrier) {}
    BaloonLife(const BaloonLife&) = delete;
    BaloonLife& operator=(const BaloonLife&) = delete;

    // Whether spikes, the flower, springs and teleports may act on it.
    bool CanDie() const;
    void Explode();
    void Eat(tarvel2d::Vector2 point, float speed, float pause, float scale, float time);
    void MarkLevelCompleted();
    // Asks the level to fail after delay seconds, once, unless the level was completed.
    void RequestRestart(float delay);
    void Restart();
    void Respawn();

    // One frame: an eaten balloon moves toward the flower; a bursting one swells.
    void UpdateEaten();
    void UpdateSwelling();

    float EatSpeed() const { return eatSpeed_; }
    tarvel2d::Vector2 EatTarget() const { return eatTarget_; }
    int32_t ExplosionTicks() const { return explosionTicks_; }
    bool Eaten() const { return eaten_; }
    bool Exploding() const { return exploding_; }
    bool RestartRequested() const { return restartRequested_; }
    bool LevelCompleted() const { return levelCompleted_; }
    bool Restarting() const { return restarting_; }

private:
    void DoExplode();
    void DisableExplosionBody();
    void BeginRespawn();
    void ShowBody();
    void FinishRespawn();
    void HidePortal();
    void StopRespawnActions();
    // Runs a member after delay seconds of level time; the token cancels it.
    tarvel2d::Action ScheduleSelf(void (BaloonLife::*member)(), float delay);
    void Cancel(tarvel2d::Action& token);
    tarvel2d::Node& View() const;
    void Report(const std::string& line) const;

    BaloonBodyClip& balloon_;
    BaloonDrag& drag_;
    BaloonCarrier& carrier_;
    // Pending scheduled steps.
    tarvel2d::Action disableExplosionBody_;
    tarvel2d::Action respawnStep_;
    tarvel2d::Action beginRespawnStep_;
    tarvel2d::Action showBodyStep_;
    tarvel2d::Action finishRespawnStep_;
    tarvel2d::Action hidePortalStep_;
    float eatSpeed_ = 0.0f;
    tarvel2d::Vector2 eatTarget_;
    int32_t explosionTicks_ = 0;
    int32_t pulseStep_ = 0;
    int32_t pulseDirection_ = 1;
    bool eaten_ = false;
    bool exploding_ = false;
    bool restartRequested_ = false;
    bool levelCompleted_ = false;
    bool restarting_ = false;
};

} // namespace lumbrix
