#pragma once

#include "objects/exits/RotatableBodyClip.h"

#include "engine/util/Vector2.h"
#include "world/capabilities/IRestartable.h"

#include <memory>

namespace tarvel2d {
class Node;
} // namespace tarvel2d

namespace lumbrix {

class HeroBodyClip;
class Portal;

// The level's exit: a sensor shown only as a ring portal of orbiting sparks. A live hero touching
// it completes the level and is drawn in. The exit is invisible (its portal at scale 0) until the
// running level shows the bonuses.
//
// Two-phase: the factory makes it, then Init() makes the portal and registers the exit with its
// running level (the last exit made wins).
class EndLevelBodyClip : public RotatableBodyClip, public IRestartable {
public:
    using RotatableBodyClip::RotatableBodyClip;
    ~EndLevelBodyClip() override;

    virtual void Init();
    // The backing follows the portal's scale.
    void Update(float dt) override;

    // The portal jumps to scale 0 and grows to 1.
    void ShowPortal();
    // Draws the hero in, shrinking it, and closes the portal.
    virtual void CompleteLevel(HeroBodyClip& hero);
    // Only Completed is cleared; the portal stays as it is.
    void Restart() override;
    // A live hero completes the level once.
    void OnCollisionStartPoint(b2Body* other, b2Contact* contact) override;

    bool Completed() const { return completed_; }
    // None in a level built without a running game (nothing is drawn there).
    const std::shared_ptr<Portal>& GetPortal() const { return portal_; }

    // A contact counts only with a hero that is not restarting and may hold ropes.
    static std::shared_ptr<HeroBodyClip> LiveHero(b2Body* other);

protected:
    void SetCompleted(bool completed) { completed_ = completed; }
    // Physics units.
    tarvel2d::Vector2 ExitPosition() const;

private:
    std::shared_ptr<Portal> portal_;
    // A soft dark disc under the portal's additive sparks, which on a light sky would fade into it.
    std::shared_ptr<tarvel2d::Node> back_;
    bool completed_ = false;
};

} // namespace lumbrix
