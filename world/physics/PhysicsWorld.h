#pragma once

#include "engine/util/Vector2.h"
#include "world/physics/JointHandle.h"
#include "world/physics/PhysicsUserData.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace lumbrix {

class BodyClip;
class BodyObject;

// A body as queued changes and walks remember it: the pointer with the serial the world gave it, so
// a body destroyed meanwhile (or a new body at the same address) is never mistaken for it.
struct BodyRef {
    b2Body* Body = nullptr;
    uint64_t Serial = 0;
};

// Keeps a contact listener on its world until it goes (or the world goes first).
class ContactSubscription {
public:
    ContactSubscription() = default;
    ContactSubscription(ContactSubscription&& other) noexcept;
    ContactSubscription& operator=(ContactSubscription&& other) noexcept;
    ContactSubscription(const ContactSubscription&) = delete;
    ContactSubscription& operator=(const ContactSubscription&) = delete;
    ~ContactSubscription();

    void Unsubscribe();

private:
    friend class PhysicsWorld;
    struct Entry {
        int Token;
        b2ContactListener* Listener;
    };
    using List = std::vector<Entry>;
    ContactSubscription(std::weak_ptr<List> list, int token) : list_(std::move(list)), token_(token) {}

    std::weak_ptr<List> list_;
    int token_ = 0;
};

// The one owner of a level's b2World.
//
// Box2D aborts on any body, fixture or joint change while the world is locked (inside Step, so in
// every contact callback). Every such change goes through this class: it runs at once when the world
// is unlocked and otherwise waits in one queue that is run, in order, right after the step. A change
// whose body is gone by then is dropped.
//
// It also owns the records that the bodies', fixtures' and joints' user data point at, re-applies
// mass overrides that Box2D drops, keeps joint springs in step with the bodies' masses, and catches
// what the game's contact hooks throw, rethrowing it once the step is over (an exception must not
// cross Box2D's step, which would leave the world locked).
//
// Create bodies, fixtures and joints, and destroy them, only through this class; use the b2World
// itself for queries, reads and the changes Box2D allows at any time (velocities, forces, sensors).
class PhysicsWorld {
public:
    explicit PhysicsWorld(tarvel2d::Vector2 gravity);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    b2World& World() { return *world_; }
    const b2World& World() const { return *world_; }
    bool IsLocked() const { return world_->IsLocked(); }

    // The owner of a world, or null for a world no PhysicsWorld made.
    static PhysicsWorld* Find(const b2World* world);
    // The owner of a body's world; InvalidOperationException for a world no PhysicsWorld made.
    static PhysicsWorld& Of(const b2Body* body);

    // One step with the process-wide StepSettings, then the queued changes. Rethrows the first
    // exception a contact hook or a queued change threw, after both.
    void Step(float dt);

    // Runs the change now when the world is unlocked, else right after the current step.
    void Change(std::function<void()> change);
    std::size_t PendingChangeCount() const { return queue_.size(); }

    // Creation. While the world is locked the thing is made after the step: CreateBody and
    // CreateFixture then return null, and `made` (called in both cases) receives it.
    b2Body* CreateBody(const b2BodyDef& def, std::function<void(b2Body*)> made = {});
    b2Fixture* CreateFixture(b2Body* body, const b2FixtureDef& def,
                             std::function<void(b2Fixture*)> made = {});
    // A joint made while the world is locked arrives after the step; its handle reads null until then.
    template <class Def> JointHandle CreateJoint(const Def& def) {
        static_assert(std::is_base_of_v<b2JointDef, Def>, "a Box2D joint definition");
        return CreateJointFrom(std::make_shared<const Def>(def));
    }

    // Changes that wait while the world is locked.
    void DestroyBody(b2Body* body);
    void DestroyFixture(b2Fixture* fixture);
    void DestroyJoint(const JointHandle& joint);
    void SetType(b2Body* body, b2BodyType type);
    // With findNewContacts the contacts of the new place are made at once (touching starts with the
    // next step).
    void SetTransform(b2Body* body, tarvel2d::Vector2 position, float angle, bool findNewContacts = false);
    void SetEnabled(b2Body* body, bool enabled);
    // A mass that stays until ResetMassData: re-applied after SetType and DestroyFixture, which make
    // Box2D recompute the mass from the fixtures. A fixture added with density drops it, as the
    // recomputed mass then includes the new fixture.
    void SetMassData(b2Body* body, const b2MassData& mass);
    void ResetMassData(b2Body* body);
    // Finds the contacts of moved bodies now instead of at the next step (outside a step only).
    void FindNewContacts();

    // Keeps a distance or mouse joint's stiffness and damping at the given frequency and damping
    // ratio, recomputed whenever one of its bodies' mass changes through this class.
    void SetSpring(const JointHandle& joint, float frequencyHz, float dampingRatio);

    // User data.
    static const PhysicsUserData& BodyData(const b2Body* body);
    static const PhysicsUserData& FixtureData(const b2Fixture* fixture);
    void SetBodyData(b2Body* body, PhysicsUserData data);
    void SetFixtureData(b2Fixture* fixture, PhysicsUserData data);
    // The body's game object; none without one; InvalidCastException for user data of another kind.
    static std::shared_ptr<BodyClip> ObjectOf(const b2Body* body) { return BodyData(body).AsObject(); }
    // The body's game object, or none for user data of any other kind.
    static std::shared_ptr<BodyClip> TryObjectOf(const b2Body* body) { return BodyData(body).TryObject(); }
    // The same objects as the binding calls them.
    static std::shared_ptr<BodyObject> BodyObjectOf(const b2Body* body) { return BodyData(body).AsBodyObject(); }
    static std::shared_ptr<BodyObject> TryBodyObjectOf(const b2Body* body) {
        return BodyData(body).TryBodyObject();
    }
    std::optional<b2MassData> MassOverride(const b2Body* body) const;

    BodyRef RefOf(b2Body* body);
    // The body when it is still in this world, else null.
    b2Body* Resolve(const BodyRef& ref) const;
    // How many bodies this world has destroyed: while it stays the same, every ref made meanwhile
    // still resolves to its body.
    uint64_t DestroyedBodies() const { return destroyedBodies_; }

    // Contact listeners are called in the order they were added.
    ContactSubscription AddContactListener(b2ContactListener* listener);

private:
    struct BodyRecord {
        PhysicsUserData Data;
        uint64_t Serial = 0;
        std::optional<b2MassData> MassOverride;
    };
    struct FixtureRecord {
        PhysicsUserData Data;
    };

    class Dispatcher : public b2ContactListener, public b2DestructionListener {
    public:
        explicit Dispatcher(PhysicsWorld& owner) : owner_(owner) {}
        void BeginContact(b2Contact* contact) override;
        void EndContact(b2Contact* contact) override;
        void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
        void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
        void SayGoodbye(b2Joint* joint) override;
        void SayGoodbye(b2Fixture* fixture) override;

    private:
        template <class F> void Each(F&& call);
        PhysicsWorld& owner_;
    };

    void CheckBody(const b2Body* body, const char* name) const;
    BodyRecord& RecordOf(b2Body* body);
    // Runs the change on the body now, or after the step when the body is still there then.
    void Mutate(b2Body* body, std::function<void(b2Body*)> change);
    void Keep(std::exception_ptr error);
    void Flush();

    b2Body* CreateBodyNow(const b2BodyDef& def);
    b2Fixture* CreateFixtureNow(b2Body* body, const b2FixtureDef& def);
    JointHandle CreateJointFrom(std::shared_ptr<const b2JointDef> def);
    void CreateJointNow(const b2JointDef& def, const std::shared_ptr<JointRecord>& record);
    void DestroyBodyNow(b2Body* body);
    void DestroyJointNow(b2Joint* joint);
    // After Box2D recomputed a body's mass: the override back, the springs of its joints updated.
    void AfterMassChange(b2Body* body);
    static void ApplySpring(b2Joint* joint, const JointRecord& record);

    Dispatcher dispatcher_;
    std::unique_ptr<b2World> world_;
    std::unordered_map<const b2Body*, std::unique_ptr<BodyRecord>> bodies_;
    std::unordered_map<const b2Fixture*, std::unique_ptr<FixtureRecord>> fixtures_;
    std::unordered_map<const b2Joint*, std::shared_ptr<JointRecord>> joints_;
    uint64_t nextSerial_ = 1;
    uint64_t destroyedBodies_ = 0;
    std::deque<std::function<void()>> queue_;
    std::exception_ptr error_;
    std::shared_ptr<ContactSubscription::List> listeners_;
    int nextToken_ = 1;
};

} // namespace lumbrix
