#include "world/physics/PhysicsUpdater.h"

#include "world/physics/BodyObject.h"
#include "world/physics/PhysicsWorld.h"

#include <algorithm>

namespace lumbrix {

PhysicsUpdater::PhysicsUpdater(PhysicsWorld& world) : world_(world), listener_(world) {}

void PhysicsUpdater::Update(float dt) {
    // Box2D lists the newest body first.
    std::vector<BodyRef> walk;
    walk.swap(walk_);
    walk.clear();
    for (b2Body* body = world_.World().GetBodyList(); body != nullptr; body = body->GetNext())
        walk.push_back(world_.RefOf(body));
    std::reverse(walk.begin(), walk.end());
    // Until an update destroys a body, each ref still holds its body: no lookup needed.
    const uint64_t destroyed = world_.DestroyedBodies();
    for (const BodyRef& ref : walk) {
        b2Body* body = world_.DestroyedBodies() == destroyed ? ref.Body : world_.Resolve(ref);
        if (body == nullptr)
            continue;
        if (std::shared_ptr<BodyObject> object = PhysicsWorld::TryBodyObjectOf(body))
            object->Update(dt);
    }
    walk.swap(walk_);
}

} // namespace lumbrix
