/*
 * Forwards Box2D contact callbacks to the game objects of both bodies. Each callback wraps one
 * BodyObject hook in a lambda and hands it to ProcessContact. ProcessContact looks up both
 * objects, then calls the hook on A with body B and on B with body A. The world subscription taken
 * in the constructor lasts as long as subscription_.
 */
#include "world/physics/ContactListener.h"

#include "world/physics/BodyObject.h"

#include <box2d/b2_contact.h>

namespace lumbrix {

ContactListener::ContactListener(PhysicsWorld& world) : subscription_(world.AddContactListener(this)) {}

void ContactListener::ProcessContact(b2Contact* contact,
                                     const std::function<void(BodyObject&, b2Body*)>& hook) {
    b2Body* bodyA = contact->GetFixtureA()->GetBody();
    b2Body* bodyB = contact->GetFixtureB()->GetBody();
    // Both objects are held for the whole routing, so A's hook cannot end B's object under it.
    std::shared_ptr<BodyObject> objectA = PhysicsWorld::BodyObjectOf(bodyA);
    std::shared_ptr<BodyObject> objectB = PhysicsWorld::BodyObjectOf(bodyB);
    // A body without a game object is skipped on its own side only; the other body's object still
    // gets the hook.
    if (objectA)
        hook(*objectA, bodyB);
    if (objectB)
        hook(*objectB, bodyA);
}

void ContactListener::BeginContact(b2Contact* contact) {
    ProcessContact(contact, [contact](BodyObject& object, b2Body* other) {
        object.OnCollisionStartPoint(other, contact);
    });
}

void ContactListener::EndContact(b2Contact* contact) {
    ProcessContact(
        contact, [contact](BodyObject& object, b2Body* other) { object.OnCollisionEndPoint(other, contact); });
}

void ContactListener::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
    // Begin and End are forwarded for every contact, but here and in PostSolve a contact whose
    // shapes are not touching stops before any hook runs.
    if (!contact->IsTouching())
        return;
    ProcessContact(contact,
                   [contact](BodyObject& object, b2Body* other) { object.OnCollisionPoint(other, contact); });
}

void ContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
    if (!contact->IsTouching())
        return;
    ProcessContact(contact, [contact, impulse](BodyObject& object, b2Body* other) {
        object.PostSolvePointImpulse(other, contact, impulse);
    });
}

} // namespace lumbrix
