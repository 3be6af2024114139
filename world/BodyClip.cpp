/*
 * Ties a game object to its physics body and its clip. Make builds the object and then binds the
 * constructor's body, because the body's user data holds a weak reference that exists only once
 * the object is shared. Update keeps the clip on the body. Schedule and UnSchedule keep pending_
 * and scheduler_ in step, so the destructor can cancel whatever is still waiting. The flags
 * destroyScheduled_ and bodyRemoved_ make DestroyLater and RemoveBody act once per object.
 */
#include "world/BodyClip.h"

#include "engine/util/Maths.h"
#include "world/builder/LevelBuilderBase.h"
#include "content/levels/Hashtable.h"
#include "engine/scene/Node.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Scheduler.h"
#include "world/LevelScene.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsWorld.h"
#include "world/physics/Vectors.h"

#include <box2d/b2_body.h>

namespace lumbrix {

BodyClip::BodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> clip,
                   std::shared_ptr<Hashtable> config)
    : firstUpdatePending_(std::make_shared<bool>(true)),
      config_(config ? std::move(config) : std::make_shared<Hashtable>()), clip_(std::move(clip)),
      initialBody_(body), builder_(builder) {
    // With "rotationOffset" 90 the clip is drawn about 1.5708 radians behind the body angle;
    // without the key the offset stays 0.
    if (config_->ContainsKey("rotationOffset"))
        rotationOffset_ = config_->GetFloat("rotationOffset");
    rotationOffsetRadians_ = tarvel2d::Maths::Radians(rotationOffset_);
}

BodyClip::~BodyClip() {
    // Cancels only while the scheduler used last still exists; a scheduler that is already gone
    // has nothing left to run.
    if (auto scheduler = scheduler_.lock()) {
        for (const Pending& pending : pending_)
            scheduler->Cancel(pending.Token);
    }
    if (body_ == nullptr)
        return;
    // The body outlives its object: it must not keep pointing at it.
    if (PhysicsWorld* world = PhysicsWorld::Find(body_->GetWorld())) {
        // The body's data is reset only when it is of the game-object kind and reports null, so
        // data that another owner set is left alone.
        if (PhysicsWorld::BodyData(body_).GetKind() == PhysicsUserData::Kind::GameObject &&
            PhysicsWorld::BodyData(body_).IsNull())
            world->SetBodyData(body_, PhysicsUserData());
    }
}

void BodyClip::BindInitialBody() {
    // Empties initialBody_, so the body is held only in body_ from here on.
    b2Body* body = std::exchange(initialBody_, nullptr);
    SetBody(body);
}

void BodyClip::Update(float dt) {
    // The flag is cleared before FirstUpdate runs, so a FirstUpdate that throws is not run again
    // on the next frame.
    if (*firstUpdatePending_) {
        *firstUpdatePending_ = false;
        FirstUpdate();
    }
    if (body_ != nullptr && clip_) {
        UpdatePosition();
        UpdateRotation();
    }
}

tarvel2d::Vector2 BodyClip::PositionVec() const {
    if (body_ == nullptr)
        throw tarvel2d::InvalidOperationException("The game object has no body.");
    return ToVector2(body_->GetPosition());
}

float BodyClip::BodyAngle() const {
    if (body_ == nullptr)
        throw tarvel2d::InvalidOperationException("The game object has no body.");
    // With a body angle of 1.0 and an offset of 90 degrees the result is 1.0 − 1.5708 = −0.5708.
    return body_->GetAngle() + InitialBodyAngle();
}

void BodyClip::SetBody(b2Body* body) {
    std::weak_ptr<BodyClip> self = weak_from_this();
    // weak_from_this is empty until a shared_ptr owns the object, for example inside the
    // constructor. Clearing the body with null is allowed at any time.
    if (body != nullptr && self.expired())
        throw tarvel2d::InvalidOperationException(
            "A game object takes a body once it is shared (BodyClip::Make).");
    // The old body's data is reset first, so contacts on that body no longer lead to this object.
    if (body_ != nullptr)
        PhysicsWorld::Of(body_).SetBodyData(body_, PhysicsUserData());
    body_ = body;
    if (body_ != nullptr)
        PhysicsWorld::Of(body_).SetBodyData(body_, PhysicsUserData::Object(std::move(self)));
}

void BodyClip::UpdatePosition() {
    if (body_ == nullptr || !clip_)
        return;
    // Physics units are divided by the configured scale to give the clip's pixel position.
    clip_->SetPosition(ToVector2(body_->GetPosition()) / Box2DConfig::DefaultConfig().Scale);
}

void BodyClip::UpdateRotation() {
    if (body_ == nullptr || !clip_)
        return;
    // A body angle of 0.5 with an offset of 0.2 radians gives a clip rotation of 0.3.
    const float rotation = body_->GetAngle() - rotationOffsetRadians_;
    if (clip_->Rotation() != rotation)
        clip_->SetRotation(rotation);
}

std::shared_ptr<tarvel2d::Scheduler> BodyClip::LevelScheduler() const {
    // A missing builder, or a game that is not a LevelScene, gives the same exception.
    auto* game = builder_ != nullptr ? dynamic_cast<LevelScene*>(&builder_->Game()) : nullptr;
    if (game == nullptr)
        throw tarvel2d::InvalidCastException(
            "Scheduling needs a game object of a running level (LumbrixGame).");
    return game->Scheduler();
}

tarvel2d::Action BodyClip::Schedule(tarvel2d::Action action, float delay) {
    if (!action)
        throw tarvel2d::ArgumentNullException("action");
    std::shared_ptr<tarvel2d::Scheduler> scheduler = LevelScheduler();
    // Ids start at 1 and only count up, so each pending entry can be found by its own id.
    const uint64_t id = nextPendingId_++;
    // The task names the object weakly: an object gone meanwhile runs nothing, and the object is
    // kept alive while its action runs.
    tarvel2d::Action token = [self = weak_from_this(), id, action] {
        std::shared_ptr<BodyClip> object = self.lock();
        if (!object)
            return;
        // The entry is removed before the action runs, so the action can schedule again without
        // finding itself still pending.
        std::erase_if(object->pending_, [id](const Pending& pending) { return pending.Id == id; });
        action();
    };
    scheduler->Schedule(token, delay);
    // Only the scheduler used last is kept; UnSchedule and the destructor cancel on that one.
    scheduler_ = scheduler;
    pending_.push_back({id, token});
    return token;
}

void BodyClip::UnSchedule(const tarvel2d::Action& token) {
    if (!token)
        return;
    if (auto scheduler = scheduler_.lock())
        scheduler->Cancel(token);
    std::erase_if(pending_, [&token](const Pending& pending) { return pending.Token == token; });
}

void BodyClip::DestroyLater() {
    // A second call does nothing, even before the first destroy has run.
    if (destroyScheduled_)
        return;
    destroyScheduled_ = true;
    // Runs only through the task above, which holds the object for the call.
    Schedule([this] { Destroy(); }, 0.01f);
}

void BodyClip::Destroy() {
    if (clip_) {
        if (tarvel2d::Node* parent = clip_->Parent())
            parent->RemoveChild(clip_);
    }
    RemoveBody();
}

void BodyClip::RemoveBody() {
    // The flag is set even when there is no body, so later calls do nothing.
    if (bodyRemoved_)
        return;
    bodyRemoved_ = true;
    b2Body* body = std::exchange(body_, nullptr);
    if (body == nullptr)
        return;
    PhysicsWorld& world = PhysicsWorld::Of(body);
    // The user data is cleared before the world destroys the body, so nothing reads a link to this
    // object while it goes.
    world.SetBodyData(body, PhysicsUserData());
    world.DestroyBody(body);
}

void BodyClip::ReleaseDestroyedBody(b2Body* body) {
    // Forgets the pointer only when it matches the current body; the world and bodyRemoved_ are
    // not touched.
    if (body_ == body)
        body_ = nullptr;
}

} // namespace lumbrix
