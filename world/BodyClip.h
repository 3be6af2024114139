#pragma once

#include "world/capabilities/Updatable.h"
#include "world/physics/BodyObject.h"
#include "engine/util/Callback.h"
#include "engine/util/IBodyClip.h"
#include "engine/util/Vector2.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class b2Body;
class b2Contact;
struct b2ContactImpulse;

namespace tarvel2d {
class Node;
class Scheduler;
} // namespace tarvel2d

namespace lumbrix {

class Hashtable;
class LevelBuilderBase;
class PhysicsWorld;

// A game object: a physics body, the display node (clip) kept on it, the item's settings and the
// builder that made it. The body's user data is the object, which is how contacts and queries find it.
class BodyClip : public Updatable,
                 public BodyObject,
                 public virtual tarvel2d::IBodyClip,
                 public std::enable_shared_from_this<BodyClip> {
public:
    // Makes the object, then binds it to the body given to its constructor. The body setter is
    // virtual and the body refers to the object weakly, so binding waits until the object is built
    // and shared.
    template <class T, class... Args> static std::shared_ptr<T> Make(Args&&... args) {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        static_cast<BodyClip&>(*object).BindInitialBody();
        return object;
    }

    // A missing config becomes an empty table; "rotationOffset" (degrees) is read from it.
    BodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> clip,
             std::shared_ptr<Hashtable> config);
    ~BodyClip() override;
    BodyClip(const BodyClip&) = delete;
    BodyClip& operator=(const BodyClip&) = delete;

    // The first update runs FirstUpdate once; every update then keeps the clip on the body.
    void Update(float dt) override;
    // The body's position in physics units; InvalidOperationException without a body.
    virtual tarvel2d::Vector2 PositionVec() const;
    // Minus the rotation offset, in radians: the body angle at which the clip stands upright.
    float InitialBodyAngle() const { return -rotationOffsetRadians_; }
    // The body's angle plus InitialBodyAngle; InvalidOperationException without a body.
    float BodyAngle() const;
    b2Body* Body() const override { return body_; }
    // Clears the old body's user data and makes this object the new body's.
    virtual void SetBody(b2Body* body);
    virtual void FirstUpdate() {}
    // Clip position = body position in pixels.
    void UpdatePosition() override;
    // Clip rotation = body angle − rotation offset; the clip is touched only when the value changes.
    virtual void UpdateRotation();

    // Called by the contact listener with the other body of the contact; empty here.
    void OnCollisionPoint(b2Body* other, b2Contact* contact) override {}
    void OnCollisionStartPoint(b2Body* other, b2Contact* contact) override {}
    void OnCollisionEndPoint(b2Body* other, b2Contact* contact) override {}
    void PostSolvePointImpulse(b2Body* other, b2Contact* contact, const b2ContactImpulse* impulses) override {}

    // Runs the action once after delay seconds of level time (the running level's scheduler, which
    // waits while the level is paused). The token returned cancels it (UnSchedule); so does the
    // object's destruction. InvalidCastException when the builder's game is not a running level.
    tarvel2d::Action Schedule(tarvel2d::Action action, float delay);
    // Cancels a scheduled run that has not happened yet; a token that is not pending is ignored.
    void UnSchedule(const tarvel2d::Action& token);
    // Destroy 0.01 s of level time later, once per object; safe inside a collision hook.
    void DestroyLater();
    // Takes the clip out of its parent, then the body out of the world. The object itself lives on
    // as long as its owner (the builder) keeps it.
    void Destroy();
    // Once per object: the body loses its user data and leaves the world (after the step when the
    // world is stepping); Body() reads null from then on.
    void RemoveBody();
    bool BodyRemoved() const { return bodyRemoved_; }
    bool DestroyScheduled() const { return destroyScheduled_; }

    const std::shared_ptr<tarvel2d::Node>& Clip() const override { return clip_; }
    const std::shared_ptr<Hashtable>& Config() const { return config_; }
    LevelBuilderBase* Builder() const { return builder_; }
    // A cell others may hold: true until the first update.
    const std::shared_ptr<bool>& FirstUpdatePending() const { return firstUpdatePending_; }
    float RotationOffset() const { return rotationOffset_; }
    float RotationOffsetRadians() const { return rotationOffsetRadians_; }

private:
    void BindInitialBody();
    void ReleaseDestroyedBody(b2Body* body) override;
    std::shared_ptr<tarvel2d::Scheduler> LevelScheduler() const;

    struct Pending {
        uint64_t Id;
        tarvel2d::Action Token;
    };

    std::shared_ptr<bool> firstUpdatePending_;
    std::shared_ptr<Hashtable> config_;
    float rotationOffset_ = 0.0f;
    float rotationOffsetRadians_ = 0.0f;
    std::shared_ptr<tarvel2d::Node> clip_;
    b2Body* initialBody_ = nullptr;
    b2Body* body_ = nullptr;
    LevelBuilderBase* builder_ = nullptr;
    bool bodyRemoved_ = false;
    bool destroyScheduled_ = false;
    // What this object scheduled and is still waiting, on the scheduler it used.
    std::weak_ptr<tarvel2d::Scheduler> scheduler_;
    std::vector<Pending> pending_;
    uint64_t nextPendingId_ = 1;
};

} // namespace lumbrix
