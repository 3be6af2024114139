#pragma once

#include "engine/util/Vector2.h"

namespace lumbrix {

class HeroBodyClip;

// The hero's body in the world: what it touches, how fast it goes (capped, with the two speed
// awards), where it may be (inside the level's sides, on top of a raised ground when it comes into
// play), and the moves and type changes that go through the world's deferral.
class HeroMotion {
public:
    // The hero owns this part and outlives it.
    explicit HeroMotion(HeroBodyClip& hero) : hero_(hero) {}

    // The level's size in physics units, from the builder.
    void Init();
    // Hides the container and makes the body static and light, as it waits to appear.
    void MakeBodyReady();
    // Moves the body at once (contacts found at once), keeping its angle; deferred while stepping.
    void MoveBody(tarvel2d::Vector2 position);
    // Lifts the body out of a ground pulled up under it while it was static.
    void LiftOffRaisedGround();

    // The contacts of this update: on the ground, on plasticine, and the damping that follows.
    void TestContacts(float dt);
    // The speed of this update, capped; the awards. Returns the velocity's angle before the cap.
    float CapSpeed();
    // Remembered for the next update's hit test.
    void SetLastVelocity(tarvel2d::Vector2 velocity) { lastVelocity_ = velocity; }
    // Puts a hero pushed through a side or the top back inside.
    void CheckOutOfBorder();

    float LastGroundTime() const { return lastGroundTime_; }
    float PlasticineContactTime() const { return plasticineContactTime_; }
    float Speed() const { return speed_; }
    bool OnGround() const { return onGround_; }
    bool TouchingPlasticine() const { return touchingPlasticine_; }
    bool MightyBirdAwarded() const { return mightyBirdAwarded_; }
    bool SpeedyAwarded() const { return speedyAwarded_; }
    tarvel2d::Vector2 LastVelocity() const { return lastVelocity_; }
    tarvel2d::Vector2 LevelSize() const { return levelSize_; }

private:
    bool InRaisedGround(tarvel2d::Vector2 position) const;

    HeroBodyClip& hero_;
    float lastGroundTime_ = 0.0f;
    float plasticineContactTime_ = 0.0f;
    // Physics units per second, after the cap.
    float speed_ = 0.0f;
    bool mightyBirdAwarded_ = false;
    bool onGround_ = false;
    bool touchingPlasticine_ = false;
    bool speedyAwarded_ = false;
    tarvel2d::Vector2 lastVelocity_;
    tarvel2d::Vector2 levelSize_;
};

} // namespace lumbrix
