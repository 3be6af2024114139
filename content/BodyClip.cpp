/*
 * A game object that ties a physics body to a display clip and copies the body's position and
 * angle onto the clip on each update. The body's user data holds a weak pointer back to the
 * object. For that reason a body can be bound only once the object is owned by a shared_ptr, and
 * BindInitialBody moves the constructor's body in through SetBody. ReleaseDestroyedBody and the
 * destructor stop either side from pointing at the other after one of them is gone.
 */
#include "content/BodyClip.h"

#include "content/levels/Hashtable.h"
#include "engine/scene/Node.h"
#include "engine/util/Exceptions.h"
#include "level/physics/Box2DConfig.h"
#include "level/physics/PhysicsWorld.h"
#include "level/physics/Vectors.h"

#include <box2d/b2_body.h>

namespace lumbrix {

// An absent config becomes an empty table, so later ContainsKey and GetFloat calls need no null
// check.
BodyClip::BodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> clip,
                   std::shared_ptr<Hashtable> config)
    : firstUpdatePending_(std::make_shared<bool>(true)),
      config_(config ? std::move(config) : std::make_shared<Hashtable>()), clip_(std::move(clip)),
      initialBody_(body), builder_(builder) {
    if (config_->ContainsKey("rotationOffset"))
        rotationOffset_ = config_->GetFloat("rotationOffset");
    // Converts degrees to radians. A "rotationOffset" of 90 gives about 1.5708, which
    // UpdateRotation subtracts from the body angle.
    rotationOffsetRadians_ = rotationOffset_ * 3.1415927f / 180.0f;
}

BodyClip::~BodyClip() {
    if (body_ == nullptr)
        return;
    // The body outlives its object: it must not keep pointing at it.
    if (PhysicsWorld* world = PhysicsWorld::Find(body_->GetWorld())) {
        // The data is reset only while it is still a game-object entry that reports IsNull. Data
        // that was since given another kind is left as it is.
        if (PhysicsWorld::BodyData(body_).GetKind() == UserData::Kind::GameObject &&
            PhysicsWorld::BodyData(body_).IsNull())
            world->SetBodyData(body_, UserData());
    }
}

void BodyClip::BindInitialBody() {
    // std::exchange empties initialBody_, so a second call passes nullptr and unbinds whatever
    // body is bound.
    b2Body* body = std::exchange(initialBody_, nullptr);
    SetBody(body);
}

void BodyClip::Update(float dt) {
    // The flag is cleared before FirstUpdate runs, so FirstUpdate happens on the first Update
    // only, even if it calls Update again.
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

void BodyClip::SetBody(b2Body* body) {
    // weak_from_this is expired while no shared_ptr owns the object, for example during
    // construction. Binding then would store a dead back-reference, so it throws instead.
    std::weak_ptr<BodyClip> self = weak_from_this();
    if (body != nullptr && self.expired())
        throw tarvel2d::InvalidOperationException(
            "A game object takes a body once it is shared (BodyClip::Make).");
    // The old body's data is reset first, so it no longer leads back to this object.
    if (body_ != nullptr)
        PhysicsWorld::Of(body_).SetBodyData(body_, UserData());
    body_ = body;
    if (body_ != nullptr)
        PhysicsWorld::Of(body_).SetBodyData(body_, UserData::Object(std::move(self)));
}

void BodyClip::UpdatePosition() {
    if (body_ == nullptr || !clip_)
        return;
    // Body positions are in physics units. Dividing by the default config's Scale gives the clip's
    // coordinates.
    clip_->SetPosition(ToVector2(body_->GetPosition()) / Box2DConfig::DefaultConfig().Scale);
}

void BodyClip::UpdateRotation() {
    if (body_ == nullptr || !clip_)
        return;
    const float rotation = body_->GetAngle() - rotationOffsetRadians_;
    // The clip's rotation is written only when the value changed.
    if (clip_->Rotation() != rotation)
        clip_->SetRotation(rotation);
}

void BodyClip::ReleaseDestroyedBody(b2Body* body) {
    // Only the matching body is forgotten. Once body_ is null, Update and the destructor no longer
    // touch the destroyed body.
    if (body_ == body)
        body_ = nullptr;
}

} // namespace lumbrix
