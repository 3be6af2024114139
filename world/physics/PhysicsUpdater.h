#pragma once

#include "world/capabilities/Updatable.h"
#include "world/physics/ContactListener.h"

namespace lumbrix {

class PhysicsWorld;

// Updates the game object of every body once per frame, after the physics step, and routes the
// world's contacts to the objects' hooks.
class PhysicsUpdater : public Updatable {
public:
    explicit PhysicsUpdater(PhysicsWorld& world);

    // Walks the bodies in the order they joined the world and updates each body's game object (an
    // object on several bodies once per body). Bodies made during the walk join the next one;
    // bodies destroyed during it are skipped.
    void Update(float dt) override;

    PhysicsWorld& World() const { return world_; }

private:
    PhysicsWorld& world_;
    ContactListener listener_;
    std::vector<BodyRef> walk_;
};

} // namespace lumbrix
