#pragma once

#include "objects/particles/Particle.h"

#include "engine/util/IRemovable.h"
#include "engine/util/IUpdatable.h"
#include "engine/util/Vector2.h"

#include <memory>
#include <utility>

namespace lumbrix {

class BodyClip;
class LevelScene;

// Steers one particle round a target: it flies at a constant speed and keeps turning toward the
// target by at most TurnSpeed per 1/30 s, so it loops about it (slower turns make wider loops). The
// target is the owner's body, or the fixed centre without an owner.
//
// Make satellites with Make: given a level, the satellite joins the level's updatables, which update
// it each frame and drop it after Remove().
class Satellite : public tarvel2d::IUpdatable,
                  public tarvel2d::IRemovable,
                  public std::enable_shared_from_this<Satellite> {
public:
    template <class T = Satellite, class... Args> static std::shared_ptr<T> Make(Args&&... args) {
        auto satellite = std::make_shared<T>(std::forward<Args>(args)...);
        static_cast<Satellite&>(*satellite).JoinLevel();
        return satellite;
    }

    // Draws the speed, then the turn speed (narrower in chapter index 5), and puts the particle at
    // the centre. game and owner may be none; the level outlives its updatables.
    Satellite(LevelScene* game, std::shared_ptr<Particle> particle, const std::shared_ptr<BodyClip>& owner,
              float angle, tarvel2d::Vector2 centre);

    // Pixels, in the particle's parent's coordinates: the owner's body position, else the centre.
    virtual tarvel2d::Vector2 TargetPosition() const;
    // Turns toward the target and moves; the frame time is capped at 1/30 s.
    void Update(float dt) override;
    bool ShouldRemove() const override { return shouldRemove_; }
    // Hides the particle; the level then drops the satellite.
    void Remove();

    const std::shared_ptr<Particle>& GetParticle() const { return particle_; }
    LevelScene* Game() const { return game_; }
    // None when there is none or it is gone.
    std::shared_ptr<BodyClip> Owner() const { return owner_.lock(); }
    void SetOwner(const std::shared_ptr<BodyClip>& owner) { owner_ = owner; }
    // Radians.
    float Angle() const { return angle_; }
    void SetAngle(float angle) { angle_ = angle; }
    // Pixels per second.
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    // Radians per 1/30 s.
    float TurnSpeed() const { return turnSpeed_; }
    void SetTurnSpeed(float turnSpeed) { turnSpeed_ = turnSpeed; }
    tarvel2d::Vector2 Centre() const { return centre_; }
    void SetCentre(tarvel2d::Vector2 centre) { centre_ = centre; }

private:
    void JoinLevel();

    std::shared_ptr<Particle> particle_;
    LevelScene* game_ = nullptr;
    std::weak_ptr<BodyClip> owner_;
    float angle_ = 0.0f;
    float speed_ = 0.0f;
    float turnSpeed_ = 0.0f;
    bool shouldRemove_ = false;
    tarvel2d::Vector2 centre_;
};

} // namespace lumbrix
