/*
 * Wraps a Box2D world, registers itself as that world's owner, and keeps side records for bodies
 * (serial number, game data, mass override), fixtures (game data) and joints (handle state), each
 * reached through the Box2D object's user-data pointer. Changes asked for while the world is
 * stepping are queued and run in order by Flush once Step returns. Bodies in queued changes are
 * named by address plus serial, so a body destroyed or replaced meanwhile is skipped. A dispatcher
 * passes Box2D's contact callbacks on to subscribed listeners and clears records when Box2D says
 * goodbye. Errors from listeners and queued changes are kept, and the first is rethrown from Step.
 */
#include "world/physics/PhysicsWorld.h"

#include "world/physics/BodyObject.h"
#include "engine/util/Exceptions.h"
#include "world/physics/StepSettings.h"
#include "world/physics/Vectors.h"

#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_mouse_joint.h>
#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <utility>

namespace lumbrix {

using tarvel2d::ArgumentException;
using tarvel2d::ArgumentNullException;

namespace {

// Filled by the constructor and emptied by the destructor. It lets Of find the PhysicsWorld behind
// a bare body. Being a function-local static, it exists before any world is built.
std::unordered_map<const b2World*, PhysicsWorld*>& Owners() {
    static std::unordered_map<const b2World*, PhysicsWorld*> owners;
    return owners;
}

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(const b2Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// A copy of the shape that outlives the caller's, for a fixture made after the step.
std::shared_ptr<b2Shape> CopyShape(const b2Shape& shape) {
    // Each shape is copied through its concrete type. A type outside the handled cases falls out
    // of the switch to the throw.
    switch (shape.GetType()) {
    case b2Shape::e_circle:
        return std::make_shared<b2CircleShape>(static_cast<const b2CircleShape&>(shape));
    case b2Shape::e_edge:
        return std::make_shared<b2EdgeShape>(static_cast<const b2EdgeShape&>(shape));
    case b2Shape::e_polygon:
        return std::make_shared<b2PolygonShape>(static_cast<const b2PolygonShape&>(shape));
    case b2Shape::e_chain: {
        // The chain owns its vertex array, so it is rebuilt rather than copied member by member.
        const auto& chain = static_cast<const b2ChainShape&>(shape);
        auto copy = std::make_shared<b2ChainShape>();
        copy->CreateChain(chain.m_vertices, chain.m_count, chain.m_prevVertex, chain.m_nextVertex);
        // The radius is copied after CreateChain so the copy keeps the original's value rather
        // than the one the new chain starts with.
        copy->m_radius = chain.m_radius;
        return copy;
    }
    case b2Shape::e_typeCount:
        break;
    }
    throw ArgumentException("Unknown shape type.", "shape");
}

// Box2D asserts that a turning dynamic body keeps a positive rotational inertia about its centre of
// mass; a tiny shape far from the body's origin loses it to rounding. This follows
// b2Body::ResetMassData over the fixtures the body would have, in the same order, with a margin of a few
// roundings.
bool InertiaWouldVanish(const b2Body& body, b2BodyType type, const b2Fixture* without, const b2Shape* extra,
                        float extraDensity) {
    // Box2D only checks the inertia of a dynamic body that may rotate, so every other case cannot
    // fail.
    if (type != b2_dynamicBody || body.IsFixedRotation())
        return false;
    float mass = 0.0f;
    float inertia = 0.0f;
    b2Vec2 weighted(0.0f, 0.0f);
    // Mirrors Box2D's per-fixture sum: a zero-density shape adds nothing, and each other shape
    // adds its mass, its mass-weighted centre and its inertia about the body's origin.
    auto add = [&](const b2Shape& shape, float density) {
        if (density == 0.0f)
            return;
        b2MassData data;
        shape.ComputeMass(&data, density);
        mass += data.mass;
        weighted += data.mass * data.center;
        inertia += data.I;
    };
    // The new shape is counted first because Box2D puts a new fixture at the head of the body's
    // fixture list. `without` is a fixture about to be destroyed.
    if (extra != nullptr)
        add(*extra, extraDensity);
    for (const b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext())
        if (f != without)
            add(*f->GetShape(), f->GetDensity());
    // With no inertia at all, Box2D skips its check and the body simply does not turn, so nothing
    // can vanish.
    if (!(inertia > 0.0f))
        return false;
    const b2Vec2 centre = mass > 0.0f ? (1.0f / mass) * weighted : weighted;
    // Parallel-axis shift to the centre of mass. Example: mass 1, centre (3, 0) and inertia
    // 9.000001 leave 0.000001 about the centre, which is not above 1e-6 × 9 = 0.000009, so the
    // result is true.
    const float aboutCentre = inertia - mass * b2Dot(centre, centre);
    return !(aboutCentre > 1e-6f * inertia);
}

} // namespace

// --- ContactSubscription --------------------------------------------------------------------------

ContactSubscription::ContactSubscription(ContactSubscription&& other) noexcept
    : list_(std::move(other.list_)), token_(std::exchange(other.token_, 0)) {}

// The listener this subscription already holds is removed first, so it does not stay in the list
// with no owner.
ContactSubscription& ContactSubscription::operator=(ContactSubscription&& other) noexcept {
    if (this != &other) {
        Unsubscribe();
        list_ = std::move(other.list_);
        token_ = std::exchange(other.token_, 0);
    }
    return *this;
}

ContactSubscription::~ContactSubscription() {
    Unsubscribe();
}

void ContactSubscription::Unsubscribe() {
    // The lock fails once the world that owns the list is gone, so unsubscribing afterwards only
    // clears the fields. Only the first entry with the token is erased. The reset makes a second
    // call do nothing.
    if (auto list = list_.lock()) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (it->Token == token_) {
                list->erase(it);
                break;
            }
        }
    }
    list_.reset();
    token_ = 0;
}

// --- Dispatcher -------------------------------------------------------------------------------------

// Calls every listener in the order they were added. Walking by token keeps the walk right when a
// listener is added or removed by a hook, without copying the list for each callback.
template <class F> void PhysicsWorld::Dispatcher::Each(F&& call) {
    // Each round rescans from the front for the first token above the last one called, which
    // relies on tokens rising along the list. Example: tokens 3, 5, 7. If the listener with token
    // 5 removes 7 and adds 9, the next scan finds 9. A dispatch costs one scan per listener.
    int last = 0;
    for (;;) {
        b2ContactListener* next = nullptr;
        for (const auto& entry : *owner_.listeners_) {
            if (entry.Token > last) {
                last = entry.Token;
                next = entry.Listener;
                break;
            }
        }
        if (next == nullptr)
            return;
        // A throwing listener neither stops the later ones nor unwinds through Box2D's step. Its
        // error is kept for Step to rethrow.
        try {
            call(*next);
        } catch (...) {
            owner_.Keep(std::current_exception());
        }
    }
}

void PhysicsWorld::Dispatcher::BeginContact(b2Contact* contact) {
    Each([contact](b2ContactListener& l) { l.BeginContact(contact); });
}

void PhysicsWorld::Dispatcher::EndContact(b2Contact* contact) {
    Each([contact](b2ContactListener& l) { l.EndContact(contact); });
}

void PhysicsWorld::Dispatcher::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
    Each([contact, oldManifold](b2ContactListener& l) { l.PreSolve(contact, oldManifold); });
}

void PhysicsWorld::Dispatcher::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
    Each([contact, impulse](b2ContactListener& l) { l.PostSolve(contact, impulse); });
}

void PhysicsWorld::Dispatcher::SayGoodbye(b2Joint* joint) {
    // Box2D calls this for joints it removes with a destroyed body. Clearing Joint lets the handle
    // see the joint as gone, and the erase drops the world's share of the record.
    if (auto* record = reinterpret_cast<JointRecord*>(joint->GetUserData().pointer))
        record->Joint = nullptr;
    owner_.joints_.erase(joint);
}

void PhysicsWorld::Dispatcher::SayGoodbye(b2Fixture* fixture) {
    // Called for the fixtures of a destroyed body. Erasing frees the FixtureRecord that the
    // fixture's user data pointed to.
    owner_.fixtures_.erase(fixture);
}

// --- PhysicsWorld -----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(tarvel2d::Vector2 gravity)
    : dispatcher_(*this), listeners_(std::make_shared<ContactSubscription::List>()) {
    if (!IsFinite(gravity))
        throw ArgumentException("The gravity must be finite.", "gravity");
    // The listeners are set before the world is registered, and the dispatcher already refers to
    // this object.
    world_ = std::make_unique<b2World>(ToB2(gravity));
    world_->SetContactListener(&dispatcher_);
    world_->SetDestructionListener(&dispatcher_);
    Owners()[world_.get()] = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Unregistered first. Changes still queued are dropped without running.
    Owners().erase(world_.get());
    queue_.clear();
    // Game objects outlive the world: they must not keep pointers to its bodies.
    for (auto& [body, record] : bodies_) {
        if (auto object = record->Data.TryBodyObject())
            object->ReleaseDestroyedBody(const_cast<b2Body*>(body));
    }
    // Handles can outlive the world. Clearing Joint and Pending makes each one see no joint and no
    // pending creation.
    for (auto& [joint, record] : joints_) {
        record->Joint = nullptr;
        record->Pending = false;
    }
    // The Box2D world goes last, after every record that points into it has been cleared.
    world_.reset();
}

PhysicsWorld* PhysicsWorld::Find(const b2World* world) {
    auto it = Owners().find(world);
    return it == Owners().end() ? nullptr : it->second;
}

PhysicsWorld& PhysicsWorld::Of(const b2Body* body) {
    if (body == nullptr)
        throw ArgumentNullException("body");
    PhysicsWorld* owner = Find(body->GetWorld());
    if (owner == nullptr)
        throw tarvel2d::InvalidOperationException("The body's world has no owner.");
    return *owner;
}

// Order: validate, apply the global settings (so edits take effect on the next step), step, run
// the queued changes, then rethrow. Queued changes therefore still run when a listener threw, and
// the exchange leaves the next step with no error.
void PhysicsWorld::Step(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f)
        throw tarvel2d::ArgumentOutOfRangeException("dt",
                                                    "A time step is a finite number of seconds, 0 or more.");
    if (IsLocked())
        throw tarvel2d::InvalidOperationException("The physics world is stepping already.");
    const StepSettings& settings = StepSettings::Global();
    world_->SetContinuousPhysics(settings.ContinuousPhysics);
    world_->Step(dt, settings.VelocityIterations, settings.PositionIterations);
    Flush();
    if (error_)
        std::rethrow_exception(std::exchange(error_, nullptr));
}

void PhysicsWorld::Change(std::function<void()> change) {
    // An empty function is ignored. Otherwise the change runs now if unlocked, or else joins the
    // queue in order.
    if (!change)
        return;
    if (IsLocked())
        queue_.push_back(std::move(change));
    else
        change();
}

void PhysicsWorld::Keep(std::exception_ptr error) {
    // Only the first error is kept; later ones are discarded.
    if (!error_)
        error_ = std::move(error);
}

void PhysicsWorld::Flush() {
    // The world is unlocked during Flush, so changes made by a queued change run at once instead
    // of being queued. A throw is kept and does not stop the remaining changes.
    while (!queue_.empty()) {
        std::function<void()> change = std::move(queue_.front());
        queue_.pop_front();
        try {
            change();
        } catch (...) {
            Keep(std::current_exception());
        }
    }
}

void PhysicsWorld::CheckBody(const b2Body* body, const char* name) const {
    if (body == nullptr)
        throw ArgumentNullException(name);
    if (body->GetWorld() != world_.get())
        throw ArgumentException("The body belongs to another world.", name);
}

PhysicsWorld::BodyRecord& PhysicsWorld::RecordOf(b2Body* body) {
    // Each body's user-data slot is reserved for its BodyRecord. The first call creates the record
    // with a fresh serial, and bodies_ owns it until the body's entry is erased. The serial lets a
    // BodyRef tell a new body at a reused address from the old one.
    if (auto* record = reinterpret_cast<BodyRecord*>(body->GetUserData().pointer))
        return *record;
    auto record = std::make_unique<BodyRecord>();
    record->Serial = nextSerial_++;
    BodyRecord* raw = record.get();
    bodies_[body] = std::move(record);
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(raw);
    return *raw;
}

void PhysicsWorld::Mutate(b2Body* body, std::function<void(b2Body*)> change) {
    CheckBody(body, "body");
    if (!IsLocked()) {
        change(body);
        return;
    }
    // The ref is taken now, while the body is checked as live. The queued change runs only if that
    // same body still exists at flush.
    const BodyRef ref = RefOf(body);
    queue_.push_back([this, ref, change = std::move(change)] {
        if (b2Body* live = Resolve(ref))
            change(live);
    });
}

// --- Creation ---------------------------------------------------------------------------------------

b2Body* PhysicsWorld::CreateBody(const b2BodyDef& def, std::function<void(b2Body*)> made) {
    // Validation runs before either path, so a bad def throws to the caller even when creation is
    // deferred.
    if (!Finite(def.position) || !Finite(def.angle) || !Finite(def.linearVelocity) ||
        !Finite(def.angularVelocity) || !Finite(def.gravityScale) || !Finite(def.linearDamping) ||
        !Finite(def.angularDamping) || def.linearDamping < 0.0f || def.angularDamping < 0.0f)
        throw ArgumentException("A body needs a finite position, angle, velocity and damping.", "def");
    // While locked, null is returned and the body reaches the caller only through made, after the
    // step.
    if (IsLocked()) {
        queue_.push_back([this, def, made = std::move(made)] {
            b2Body* body = CreateBodyNow(def);
            if (made)
                made(body);
        });
        return nullptr;
    }
    b2Body* body = CreateBodyNow(def);
    if (made)
        made(body);
    return body;
}

b2Body* PhysicsWorld::CreateBodyNow(const b2BodyDef& def) {
    b2BodyDef copy = def;
    // The user-data slot is reserved for the BodyRecord that RecordOf attaches next, so any value
    // in the def is dropped.
    copy.userData.pointer = 0;
    b2Body* body = world_->CreateBody(&copy);
    RecordOf(body);
    return body;
}

b2Fixture* PhysicsWorld::CreateFixture(b2Body* body, const b2FixtureDef& def,
                                       std::function<void(b2Fixture*)> made) {
    CheckBody(body, "body");
    if (def.shape == nullptr)
        throw ArgumentNullException("shape");
    if (!Finite(def.density) || def.density < 0.0f || !Finite(def.friction) || !Finite(def.restitution))
        throw ArgumentException("A fixture needs a finite density of 0 or more, friction and restitution.",
                                "def");
    // Checked against the body as it is now, so the caller gets the error even when the fixture is
    // deferred.
    if (def.density > 0.0f && InertiaWouldVanish(*body, body->GetType(), nullptr, def.shape, def.density))
        throw tarvel2d::InvalidDataException(
            "A shape is too small or too far from its body's origin for the body to turn.");
    if (IsLocked()) {
        // The caller's shape may be gone by the time of the flush, so the queued change owns a
        // copy. The def's shape pointer is replaced with it when the change runs.
        std::shared_ptr<b2Shape> shape = CopyShape(*def.shape);
        const BodyRef ref = RefOf(body);
        queue_.push_back([this, def, shape, ref, made = std::move(made)] {
            b2Body* live = Resolve(ref);
            if (live == nullptr)
                return;
            b2FixtureDef copy = def;
            copy.shape = shape.get();
            // The body may have changed since the hook asked; a shape it could no longer turn with
            // is dropped here, where nobody could catch the error.
            if (copy.density > 0.0f &&
                InertiaWouldVanish(*live, live->GetType(), nullptr, copy.shape, copy.density))
                return;
            b2Fixture* fixture = CreateFixtureNow(live, copy);
            if (made)
                made(fixture);
        });
        return nullptr;
    }
    b2Fixture* fixture = CreateFixtureNow(body, def);
    if (made)
        made(fixture);
    return fixture;
}

b2Fixture* PhysicsWorld::CreateFixtureNow(b2Body* body, const b2FixtureDef& def) {
    if (def.density > 0.0f && InertiaWouldVanish(*body, body->GetType(), nullptr, def.shape, def.density))
        throw tarvel2d::InvalidDataException(
            "A shape is too small or too far from its body's origin for the body to turn.");
    b2FixtureDef copy = def;
    // The user-data slot is reserved for the FixtureRecord that SetFixtureData attaches.
    copy.userData.pointer = 0;
    b2Fixture* fixture = body->CreateFixture(&copy);
    // Box2D recomputes the mass only for a fixture with density above 0, so a zero-density fixture
    // leaves an override in place.
    if (def.density > 0.0f) {
        // Box2D recomputed the mass with the new fixture: an older override no longer applies.
        RecordOf(body).MassOverride.reset();
        AfterMassChange(body);
    }
    return fixture;
}

// The def is shared so a queued creation can still read it after the caller returns. A handle is
// returned in both paths; its Joint stays null until the joint exists.
JointHandle PhysicsWorld::CreateJointFrom(std::shared_ptr<const b2JointDef> def) {
    if (def->bodyA == nullptr)
        throw ArgumentNullException("bodyA");
    if (def->bodyB == nullptr)
        throw ArgumentNullException("bodyB");
    CheckBody(def->bodyA, "bodyA");
    CheckBody(def->bodyB, "bodyB");
    if (def->bodyA == def->bodyB)
        throw ArgumentException("A joint needs two different bodies.", "def");
    auto record = std::make_shared<JointRecord>();
    if (IsLocked()) {
        // Pending marks a joint waiting in the queue, so DestroyJoint can cancel it.
        record->Pending = true;
        const BodyRef a = RefOf(def->bodyA);
        const BodyRef b = RefOf(def->bodyB);
        queue_.push_back([this, def, record, a, b] {
            record->Pending = false;
            // Skipped when the creation was cancelled, or when either body was destroyed or
            // replaced at its address before the flush.
            if (record->Cancelled || Resolve(a) == nullptr || Resolve(b) == nullptr)
                return;
            CreateJointNow(*def, record);
        });
    } else {
        CreateJointNow(*def, record);
    }
    return JointHandle(record);
}

void PhysicsWorld::CreateJointNow(const b2JointDef& def, const std::shared_ptr<JointRecord>& record) {
    b2Joint* joint = world_->CreateJoint(&def);
    // The joint's user data points at the record, and joints_ holds a share of it for as long as
    // the joint exists.
    joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(record.get());
    record->Joint = joint;
    joints_[joint] = record;
    // A spring set while the creation was pending is applied here.
    if (record->Spring)
        ApplySpring(joint, *record);
}

// --- Changes that wait for the step -----------------------------------------------------------------

void PhysicsWorld::DestroyBody(b2Body* body) {
    Mutate(body, [this](b2Body* live) { DestroyBodyNow(live); });
}

void PhysicsWorld::DestroyBodyNow(b2Body* body) {
    // The game object lets go of the body while the body still exists in Box2D.
    std::shared_ptr<BodyObject> object;
    if (auto it = bodies_.find(body); it != bodies_.end())
        object = it->second->Data.TryBodyObject();
    if (object)
        object->ReleaseDestroyedBody(body);
    // Box2D says goodbye to the body's joints and fixtures, which drops their records.
    world_->DestroyBody(body);
    // Erasing frees the BodyRecord and its serial, so any BodyRef to this body no longer resolves.
    bodies_.erase(body);
    ++destroyedBodies_;
}

void PhysicsWorld::DestroyFixture(b2Fixture* fixture) {
    if (fixture == nullptr)
        throw ArgumentNullException("fixture");
    // The body is read from the fixture at call time, so the fixture must be live when
    // DestroyFixture is called.
    Mutate(fixture->GetBody(), [this, fixture](b2Body* body) {
        // The fixture may have gone meanwhile; it is destroyed only when its body still lists it.
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            if (f == fixture) {
                // What is left could not turn: keep it from turning rather than abort in Box2D.
                if (InertiaWouldVanish(*body, body->GetType(), fixture, nullptr, 0.0f))
                    body->SetFixedRotation(true);
                // This path drops the fixture's record itself, as the goodbye does for fixtures
                // removed with a body.
                fixtures_.erase(fixture);
                body->DestroyFixture(fixture);
                AfterMassChange(body);
                return;
            }
        }
    });
}

void PhysicsWorld::DestroyJoint(const JointHandle& joint) {
    std::shared_ptr<JointRecord> record = joint.record_;
    if (!record)
        return;
    // The choice is made when the change runs. A live joint is destroyed; a creation still queued
    // is cancelled; a joint already gone is left alone. Because the queue keeps its order, a joint
    // created and destroyed in the same step is first created and then destroyed.
    auto destroy = [this, record] {
        if (record->Joint != nullptr)
            DestroyJointNow(record->Joint);
        else if (record->Pending)
            record->Cancelled = true;
    };
    if (IsLocked())
        queue_.push_back(destroy);
    else
        destroy();
}

void PhysicsWorld::DestroyJointNow(b2Joint* joint) {
    // Clears the handle's view and the map entry itself, as SayGoodbye does for joints removed
    // with a body.
    if (auto* record = reinterpret_cast<JointRecord*>(joint->GetUserData().pointer))
        record->Joint = nullptr;
    joints_.erase(joint);
    world_->DestroyJoint(joint);
}

void PhysicsWorld::SetType(b2Body* body, b2BodyType type) {
    Mutate(body, [this, type](b2Body* live) {
        // The check uses the new type before the switch, because Box2D recomputes the mass when
        // the type changes. Fixed rotation stays set afterwards.
        if (InertiaWouldVanish(*live, type, nullptr, nullptr, 0.0f))
            live->SetFixedRotation(true);
        live->SetType(type);
        AfterMassChange(live);
    });
}

void PhysicsWorld::SetTransform(b2Body* body, tarvel2d::Vector2 position, float angle, bool findNewContacts) {
    // Validated before Mutate, so the error reaches the caller even when the move is deferred.
    if (!IsFinite(position) || !Finite(angle))
        throw ArgumentException("A body's place must be finite.", "position");
    Mutate(body, [this, position, angle, findNewContacts](b2Body* live) {
        live->SetTransform(ToB2(position), angle);
        // Runs inside the change, where the world is unlocked, so contacts at the new place exist
        // before the next step.
        if (findNewContacts)
            FindNewContacts();
    });
}

void PhysicsWorld::SetEnabled(b2Body* body, bool enabled) {
    Mutate(body, [enabled](b2Body* live) { live->SetEnabled(enabled); });
}

void PhysicsWorld::SetMassData(b2Body* body, const b2MassData& mass) {
    if (!Finite(mass.mass) || mass.mass < 0.0f || !Finite(mass.I) || !Finite(mass.center))
        throw ArgumentException("A mass needs finite values and a mass of 0 or more.", "mass");
    // Box2D aborts when the rotational inertia about the centre would not be positive.
    const float effective = mass.mass > 0.0f ? mass.mass : 1.0f;
    if (mass.I > 0.0f && mass.I - effective * b2Dot(mass.center, mass.center) <= 0.0f)
        throw ArgumentException("The rotational inertia is too small for the centre of mass.", "mass");
    Mutate(body, [this, mass](b2Body* live) {
        // Stored on the record so every later mass recompute reapplies it. AfterMassChange applies
        // it only to dynamic bodies.
        RecordOf(live).MassOverride = mass;
        AfterMassChange(live);
    });
}

void PhysicsWorld::ResetMassData(b2Body* body) {
    Mutate(body, [this](b2Body* live) {
        RecordOf(live).MassOverride.reset();
        live->ResetMassData();
        AfterMassChange(live);
    });
}

void PhysicsWorld::FindNewContacts() {
    if (IsLocked()) {
        queue_.push_back([this] { FindNewContacts(); });
        return;
    }
    // b2World hands out its contact manager only as const.
    const_cast<b2ContactManager&>(world_->GetContactManager()).FindNewContacts();
}

// Called after anything that makes Box2D recompute a mass. It reapplies the override for dynamic
// bodies, then refreshes springs, because their stiffness depends on both bodies' masses.
void PhysicsWorld::AfterMassChange(b2Body* body) {
    if (auto it = bodies_.find(body); it != bodies_.end()) {
        const auto& mass = it->second->MassOverride;
        if (mass && body->GetType() == b2_dynamicBody)
            body->SetMassData(&*mass);
    }
    for (b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next) {
        auto* record = reinterpret_cast<JointRecord*>(edge->joint->GetUserData().pointer);
        if (record != nullptr && record->Spring)
            ApplySpring(edge->joint, *record);
    }
}

// The settings live on the record, so a pending joint gets them when it is created and later mass
// changes reapply them.
void PhysicsWorld::SetSpring(const JointHandle& joint, float frequencyHz, float dampingRatio) {
    if (!joint.record_)
        throw ArgumentNullException("joint");
    if (!Finite(frequencyHz) || !Finite(dampingRatio) || frequencyHz < 0.0f || dampingRatio < 0.0f)
        throw ArgumentException("A spring needs a finite frequency and damping ratio, 0 or more.",
                                "frequencyHz");
    JointRecord& record = *joint.record_;
    record.Spring = true;
    record.FrequencyHz = frequencyHz;
    record.DampingRatio = dampingRatio;
    if (record.Joint != nullptr)
        ApplySpring(record.Joint, record);
}

void PhysicsWorld::ApplySpring(b2Joint* joint, const JointRecord& record) {
    float stiffness = 0.0f;
    float damping = 0.0f;
    // b2LinearStiffness turns the frequency and damping ratio into stiffness and damping from the
    // two bodies' masses. Only distance and mouse joints take them; other joint types are left as
    // they are.
    b2LinearStiffness(stiffness, damping, record.FrequencyHz, record.DampingRatio, joint->GetBodyA(),
                      joint->GetBodyB());
    if (joint->GetType() == e_distanceJoint) {
        auto* distance = static_cast<b2DistanceJoint*>(joint);
        distance->SetStiffness(stiffness);
        distance->SetDamping(damping);
    } else if (joint->GetType() == e_mouseJoint) {
        auto* mouse = static_cast<b2MouseJoint*>(joint);
        mouse->SetStiffness(stiffness);
        mouse->SetDamping(damping);
    }
}

// --- User data --------------------------------------------------------------------------------------

const PhysicsUserData& PhysicsWorld::BodyData(const b2Body* body) {
    // A body with no record gets this shared empty value, so callers always get a reference.
    static const PhysicsUserData none;
    if (body == nullptr)
        throw ArgumentNullException("body");
    // The slot holds the BodyRecord that RecordOf attached, or 0.
    auto* record = reinterpret_cast<const BodyRecord*>(const_cast<b2Body*>(body)->GetUserData().pointer);
    return record != nullptr ? record->Data : none;
}

const PhysicsUserData& PhysicsWorld::FixtureData(const b2Fixture* fixture) {
    static const PhysicsUserData none;
    if (fixture == nullptr)
        throw ArgumentNullException("fixture");
    auto* record =
        reinterpret_cast<const FixtureRecord*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
    return record != nullptr ? record->Data : none;
}

void PhysicsWorld::SetBodyData(b2Body* body, PhysicsUserData data) {
    CheckBody(body, "body");
    // Creates the record if the body has none yet.
    RecordOf(body).Data = std::move(data);
}

void PhysicsWorld::SetFixtureData(b2Fixture* fixture, PhysicsUserData data) {
    if (fixture == nullptr)
        throw ArgumentNullException("fixture");
    CheckBody(fixture->GetBody(), "fixture");
    auto& pointer = fixture->GetUserData().pointer;
    // Setting None removes the record and clears the slot, so FixtureData returns the empty value
    // again.
    if (data.GetKind() == PhysicsUserData::Kind::None) {
        fixtures_.erase(fixture);
        pointer = 0;
        return;
    }
    // An existing record is reused, so the fixture's pointer stays the same across sets.
    auto& record = fixtures_[fixture];
    if (!record)
        record = std::make_unique<FixtureRecord>();
    record->Data = std::move(data);
    pointer = reinterpret_cast<uintptr_t>(record.get());
}

std::optional<b2MassData> PhysicsWorld::MassOverride(const b2Body* body) const {
    auto it = bodies_.find(body);
    // nullopt both for a body with no record and for a body with no override.
    return it == bodies_.end() ? std::nullopt : it->second->MassOverride;
}

BodyRef PhysicsWorld::RefOf(b2Body* body) {
    CheckBody(body, "body");
    // Creates the record if needed, so every checked body has a serial.
    return {body, RecordOf(body).Serial};
}

b2Body* PhysicsWorld::Resolve(const BodyRef& ref) const {
    // Example: body serial 4 is destroyed, and a new body at the same address gets serial 9. The
    // ref {address, 4} then resolves to null.
    if (ref.Body == nullptr)
        return nullptr;
    auto it = bodies_.find(ref.Body);
    return it != bodies_.end() && it->second->Serial == ref.Serial ? ref.Body : nullptr;
}

ContactSubscription PhysicsWorld::AddContactListener(b2ContactListener* listener) {
    if (listener == nullptr)
        throw ArgumentNullException("listener");
    // Tokens rise with each call, which is the order Dispatcher::Each depends on. The listener is
    // not owned; the subscription removes it when destroyed or unsubscribed.
    const int token = nextToken_++;
    listeners_->push_back({token, listener});
    return ContactSubscription(listeners_, token);
}

} // namespace lumbrix
