#pragma once

class b2Body;
class b2Contact;
struct b2ContactImpulse;

namespace lumbrix {

// What the physics binding asks of the game object a body carries: its update, the contact hooks
// and word that the world destroyed its body. Game objects (BodyClip) implement it.
class BodyObject {
public:
    virtual void Update(float dt) = 0;

    // Called by the contact listener with the other body of the contact.
    virtual void OnCollisionPoint(b2Body* other, b2Contact* contact) = 0;
    virtual void OnCollisionStartPoint(b2Body* other, b2Contact* contact) = 0;
    virtual void OnCollisionEndPoint(b2Body* other, b2Contact* contact) = 0;
    virtual void PostSolvePointImpulse(b2Body* other, b2Contact* contact, const b2ContactImpulse* impulses) = 0;

protected:
    ~BodyObject() = default;

private:
    friend class PhysicsWorld;
    // The world destroyed this body (or itself): the pointer must not be used again.
    virtual void ReleaseDestroyedBody(b2Body* body) = 0;
};

} // namespace lumbrix
