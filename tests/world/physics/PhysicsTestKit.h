/*
 * Shared helpers for the physics tests: a fixed frame step, a HookEvent record, and a Recorder
 * game object that appends every contact hook to one shared log and can run a test's action on
 * begin and on update. It also has small builders that make bodies and fixtures through
 * PhysicsWorld, so its input checks and deferral apply to them. Body counting and lookup read the
 * underlying b2World directly.
 */
#pragma once

// Small worlds and a recording game object for the physics binding's tests.

#include "world/BodyClip.h"
#include "world/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix::test {

// One frame at 60 Hz.
constexpr float Dt = 1.0f / 60.0f;

struct HookEvent {
    std::string Object;
    std::string Kind; // "begin", "end", "pre", "post"
    // Other is the body handed to the hook; ContactBodyA is the body of the contact's fixture A,
    // used to check which object is called first.
    b2Body* Other = nullptr;
    b2Body* ContactBodyA = nullptr;
    // IsTouching at the moment of the call.
    bool Touching = false;
};

// A game object that writes its hooks and updates into a shared log and may act in them.
class Recorder : public BodyClip {
public:
    Recorder(std::string name, b2Body* body, std::shared_ptr<std::vector<HookEvent>> log,
             std::shared_ptr<tarvel2d::Node> clip = nullptr, std::shared_ptr<Hashtable> config = nullptr)
        : BodyClip(nullptr, body, std::move(clip), std::move(config)), Name(std::move(name)),
          Log(std::move(log)) {}

    // Logs before running OnBegin, so the event is recorded even if the action throws or drops the
    // object's owners.
    void OnCollisionStartPoint(b2Body* other, b2Contact* contact) override {
        Record("begin", other, contact);
        if (OnBegin)
            OnBegin(other, contact);
    }
    void OnCollisionEndPoint(b2Body* other, b2Contact* contact) override { Record("end", other, contact); }
    void OnCollisionPoint(b2Body* other, b2Contact* contact) override { Record("pre", other, contact); }
    // Counts only calls that came with an impulse pointer.
    void PostSolvePointImpulse(b2Body* other, b2Contact* contact, const b2ContactImpulse* impulses) override {
        Record("post", other, contact);
        if (impulses != nullptr)
            ++PostImpulses;
    }
    // Records the name before OnUpdate runs, so the order log is kept even if the action destroys
    // bodies.
    void Update(float dt) override {
        ++Updates;
        if (UpdateOrder)
            UpdateOrder->push_back(Name);
        if (OnUpdate)
            OnUpdate();
        BodyClip::Update(dt);
    }
    // Only counts; the base FirstUpdate is not called.
    void FirstUpdate() override { ++FirstUpdates; }

    std::string Name;
    std::shared_ptr<std::vector<HookEvent>> Log;
    // Null unless a test sets it.
    std::shared_ptr<std::vector<std::string>> UpdateOrder;
    std::function<void(b2Body*, b2Contact*)> OnBegin;
    std::function<void()> OnUpdate;
    int Updates = 0;
    int FirstUpdates = 0;
    int PostImpulses = 0;

private:
    // contact must be non-null; fixture A's body is read from it.
    void Record(const char* kind, b2Body* other, b2Contact* contact) {
        Log->push_back({Name, kind, other, contact->GetFixtureA()->GetBody(), contact->IsTouching()});
    }
};

inline b2Body* MakeBody(PhysicsWorld& world, b2Vec2 position, b2BodyType type = b2_dynamicBody) {
    b2BodyDef def;
    def.type = type;
    def.position = position;
    return world.CreateBody(def);
}

// Density 1 by default, so dynamic bodies get mass.
inline b2Fixture* AddCircle(PhysicsWorld& world, b2Body* body, float radius, b2Vec2 centre = {0.0f, 0.0f},
                            float density = 1.0f) {
    b2CircleShape circle;
    circle.m_radius = radius;
    circle.m_p = centre;
    b2FixtureDef def;
    def.shape = &circle;
    def.density = density;
    return world.CreateFixture(body, def);
}

// SetAsBox takes half extents, so 2 by 0.5 gives a box 4 wide and 1 tall.
inline b2Fixture* AddBox(PhysicsWorld& world, b2Body* body, float halfWidth, float halfHeight,
                         b2Vec2 centre = {0.0f, 0.0f}, float density = 1.0f) {
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight, centre, 0.0f);
    b2FixtureDef def;
    def.shape = &box;
    def.density = density;
    return world.CreateFixture(body, def);
}

inline int BodyCount(const PhysicsWorld& world) {
    return world.World().GetBodyCount();
}

// Linear walk of the world's body list, comparing pointers only.
inline bool InWorld(const PhysicsWorld& world, const b2Body* body) {
    for (const b2Body* b = world.World().GetBodyList(); b != nullptr; b = b->GetNext()) {
        if (b == body)
            return true;
    }
    return false;
}

} // namespace lumbrix::test
