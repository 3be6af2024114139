#pragma once

#include "world/physics/PhysicsWorld.h"

#include <box2d/b2_world_callbacks.h>

#include <functional>

namespace lumbrix {

class BodyObject;

// Routes a world's contact events to the collision hooks of the game objects of both bodies, object
// A first, each with the other body. Bodies without a game object (the level's ground) are skipped.
class ContactListener : public b2ContactListener {
public:
    // Subscribes to the world's contacts, after the listeners already there, until destroyed.
    explicit ContactListener(PhysicsWorld& world);

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    // Only for a touching contact.
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    // Only for a touching contact; the impulses are handed on unchanged.
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    // Calls the hook on the game object of body A with body B, then on that of body B with body A.
    // User data other than a game object is an InvalidCastException.
    static void ProcessContact(b2Contact* contact, const std::function<void(BodyObject&, b2Body*)>& hook);

private:
    ContactSubscription subscription_;
};

} // namespace lumbrix
