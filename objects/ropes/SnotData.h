#pragma once

#include "engine/util/Vector2.h"
#include "world/physics/JointHandle.h"
#include "world/physics/PhysicsWorld.h"
#include "world/builder/RopeMetrics.h"

#include <memory>
#include <vector>

class b2Body;

namespace lumbrix {

class BodyClip;

// One built rope: its chain of part bodies and links, the small body at its start pinned to the body
// it hangs from, and the object built on it.
//
// The part bodies live as long as the world (only the rope itself would remove them). The start and
// anchor bodies may go before the rope does (a trampoline drops its start body, an anchor may break),
// so they are kept as references the world resolves; joints are handles that read null once gone.
class SnotData {
public:
    SnotData(PhysicsWorld& world, b2Body* startBody, JointHandle startJoint, b2Body* anchorBody,
             tarvel2d::Vector2 localAnchor, std::vector<b2Body*> bodies, std::vector<JointHandle> joints,
             const RopeMetricsWithCoords& metrics);

    // Index 0 nearest the start.
    std::vector<b2Body*> Bodies;
    // Link i joins part i to the body before it (the start body for i = 0).
    std::vector<JointHandle> Joints;
    // The revolute joint pinning the start body to the anchor; the rope may remove and rebuild it.
    JointHandle StartJoint;
    // The object built on this record.
    std::weak_ptr<BodyClip> Owner;
    // Objects made on the part bodies while building (a trampoline's segments), kept with the rope.
    std::vector<std::shared_ptr<BodyClip>> Segments;
    RopeMetricsWithCoords Metrics;
    // Straight distance from the start body to the last part when the record was made.
    float Length = 0.0f;
    // The start point in the anchor's frame.
    tarvel2d::Vector2 LocalAnchor;

    // Null once the body left the world (or was set to null).
    b2Body* StartBody() const;
    void SetStartBody(b2Body* body);
    b2Body* AnchorBody() const;
    // The last part: the rope object's own body. Null for a rope without parts.
    b2Body* EndBody() const { return Bodies.empty() ? nullptr : Bodies.back(); }
    PhysicsWorld& World() const { return *world_; }

private:
    PhysicsWorld* world_;
    BodyRef startBody_;
    BodyRef anchorBody_;
};

} // namespace lumbrix
