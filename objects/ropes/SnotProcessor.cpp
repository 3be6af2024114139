/*
 * Turns a rope item into physics bodies and joints. CheckedMetrics reads "start" and "end", cuts
 * the span into parts through the virtual metrics hook and checks the part count against
 * LevelLimits::RopeParts; both Count and BuildRope go through it. BuildRope finds the body under
 * the start, swaps ground-like bodies for the level's ground body, and pins a start circle to that
 * anchor. It then chains one circle per part, each joined to the one before through the virtual
 * join step. Subclasses change densities, damping, metrics and joints through the virtual hooks,
 * and the result is a SnotData holding the bodies, joints, anchor and metrics.
 */
#include "objects/ropes/SnotProcessor.h"

#include "world/BodyClip.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LevelLimits.h"
#include "world/builder/LevelBuilderBase.h"
#include "engine/util/Exceptions.h"
#include "world/capabilities/ISnotHolder.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/Vectors.h"
#include "world/builder/RopeUtil.h"
#include "objects/ropes/SnotData.h"
#include "objects/devices/DragableBodyClip.h"
#include "objects/devices/RoundDragBodyClip.h"
#include "objects/exits/EnergyBodyClip.h"
#include "objects/plasticine/PlasticineConstants.h"
#include "world/capabilities/IPlasticinePart.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_revolute_joint.h>

namespace lumbrix {

namespace {

// Radius of every rope circle, start and parts alike, in physics units.
constexpr float SnotCircleRadius = 1.0f / 6.0f;

} // namespace

bool SnotProcessor::IsGroundLike(const b2Body* body) {
    std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(body);
    // A body with no object behind it counts as not ground-like, so BuildRope keeps it as the
    // anchor.
    if (!object)
        return false;
    return dynamic_cast<EnergyBodyClip*>(object.get()) != nullptr ||
           dynamic_cast<IPlasticinePart*>(object.get()) != nullptr;
}

void SnotProcessor::ApplyRopeFilter(b2Body* body) {
    // A null body is skipped, so callers need not check the result before filtering.
    if (body != nullptr)
        PlasticineConstants::ApplyActiveBodiesFilter(body);
}

b2Body* SnotProcessor::CreateCircleBody(PhysicsWorld& world, tarvel2d::Vector2 position, float density) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = ToB2(position);
    b2Body* body = world.CreateBody(def);
    // The world hands back null when it will not create a body; the exception reports that as
    // building during the physics step.
    if (body == nullptr)
        throw tarvel2d::InvalidOperationException("Ropes are built only outside the physics step.");
    b2CircleShape circle;
    circle.m_radius = SnotCircleRadius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = density;
    fixture.friction = Box2DConfig::DefaultConfig().Friction;
    // Sensors report contacts but never push other bodies, so the rope's shape comes only from its
    // joints.
    fixture.isSensor = true;
    world.CreateFixture(body, fixture);
    return body;
}

RopeMetricsWithCoords SnotProcessor::StraightMetrics(tarvel2d::Vector2 start, tarvel2d::Vector2 end,
                                                     float length, int minParts) const {
    RopeMetricsWithCoords metrics;
    // Assigning through the base reference fills only the RopeMetrics fields; Start and Step are
    // set next.
    static_cast<RopeMetrics&>(metrics) =
        RopeUtil::GetRopeMetricsByLengthMaxPartSizeMinParts(length, maxPartLength_, minParts);
    metrics.Start = start;
    // Step is the vector covered by one part, e.g. start (0,0), end (3,0) and 3 parts give Step
    // (1,0).
    metrics.Step = (end - start) / static_cast<float>(metrics.PartsCount);
    return metrics;
}

RopeMetricsWithCoords SnotProcessor::GetRopeMetricsEndItem(tarvel2d::Vector2 start, tarvel2d::Vector2 end,
                                                           Hashtable& item) {
    // The straight distance between the two points is the length, cut into at least 3 parts.
    return StraightMetrics(start, end, (start - end).Length(), 3);
}

b2Body* SnotProcessor::CreatePartBodyEndIndexTotalDensity(tarvel2d::Vector2 start, tarvel2d::Vector2 end,
                                                          int index, int total, float density) {
    // Each part sits at its segment's end, so part i lands at Start + Step·(i+1) and the last part
    // lands on the item's "end".
    return CreateCircleBody(Builder()->World(), end, density);
}

JointHandle SnotProcessor::JoinBodiesEndBodyStartEndIndexTotal(b2Body* previous, b2Body* part,
                                                               tarvel2d::Vector2 start, tarvel2d::Vector2 end,
                                                               int index, int total) {
    b2DistanceJointDef def;
    def.bodyA = previous;
    def.bodyB = part;
    // Anchors are the segment's two ends; for the first part the segment starts at the item's
    // start, which can differ from the start body's position when a holder moved it.
    def.localAnchorA = previous->GetLocalPoint(ToB2(start));
    def.localAnchorB = part->GetLocalPoint(ToB2(end));
    // A zero-length segment still gets a positive length of b2_linearSlop.
    def.length = std::max((end - start).Length(), b2_linearSlop);
    // With no minimum and no maximum the joint acts purely as a spring around the segment length.
    def.minLength = 0.0f;
    def.maxLength = FLT_MAX;
    // Turns 5 Hz and a 0.1 damping ratio into stiffness and damping from the two bodies' masses;
    // SetSpring below gets the same two values.
    b2LinearStiffness(def.stiffness, def.damping, 5.0f, 0.1f, previous, part);
    JointHandle joint = Builder()->World().CreateJoint(def);
    Builder()->World().SetSpring(joint, 5.0f, 0.1f);
    return joint;
}

JointHandle SnotProcessor::CreatePin(b2Body* a, b2Body* b, tarvel2d::Vector2 point) {
    b2RevoluteJointDef def;
    // Initialize sets both local anchors from the one world point, so the bodies pivot about it.
    def.Initialize(a, b, ToB2(point));
    def.collideConnected = false;
    return Builder()->World().CreateJoint(def);
}

RopeMetricsWithCoords SnotProcessor::CheckedMetrics(Hashtable& item) {
    const tarvel2d::Vector2 start = ItemValues::Point(item, "start");
    const tarvel2d::Vector2 end = ItemValues::Point(item, "end");
    // The virtual hook is used, so the limit check covers a subclass's own cut.
    const RopeMetricsWithCoords metrics = GetRopeMetricsEndItem(start, end, item);
    LevelLimits::Check(metrics.PartsCount, LevelLimits::RopeParts,
                       ItemValues::Where("end") + ": the rope from `start` to `end` makes", "parts");
    return metrics;
}

ItemCount SnotProcessor::Count(Hashtable& item) {
    // One shape for the start circle plus one per part, e.g. 4 parts count 5 shapes.
    return {.Shapes = 1 + static_cast<int64_t>(CheckedMetrics(item).PartsCount)};
}

std::shared_ptr<SnotData> SnotProcessor::BuildRope(Hashtable& item) {
    const tarvel2d::Vector2 itemStart = ItemValues::Point(item, "start");
    const RopeMetricsWithCoords metrics = CheckedMetrics(item);

    PhysicsWorld& world = Builder()->World();
    // The body under the item's start becomes the anchor.
    b2Body* anchor = GetBodyByWorldReq(itemStart, nullptr);
    if (IsGroundLike(anchor))
        anchor = Builder()->GroundBody();

    // A holder moves the rope's start onto its own rope point; the parts stay where the item put them.
    tarvel2d::Vector2 start = itemStart;
    if (std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(anchor)) {
        if (auto* holder = dynamic_cast<ISnotHolder*>(object.get())) {
            // A draggable platform that is not a round drag hands out its own rope point; any
            // other holder puts the start at the anchor body's origin.
            const bool platform = dynamic_cast<DragableBodyClip*>(object.get()) != nullptr &&
                                  dynamic_cast<RoundDragBodyClip*>(object.get()) == nullptr;
            start = platform ? holder->SnotPosition() : ToVector2(anchor->GetPosition());
        }
    }

    b2Body* startBody = CreateCircleBody(world, start, GetStartDensity());
    ApplyRopeFilter(startBody);
    // The start circle is pinned to the anchor at its own centre.
    JointHandle startJoint = CreatePin(anchor, startBody, start);

    std::vector<b2Body*> bodies;
    std::vector<JointHandle> joints;
    const int count = metrics.PartsCount;
    bodies.reserve(static_cast<size_t>(count));
    joints.reserve(static_cast<size_t>(count));
    b2Body* previous = startBody;
    for (int i = 0; i < count; ++i) {
        // a and b are segment i's ends on the straight line from the item's start, regardless of
        // where the start body went.
        const tarvel2d::Vector2 a = metrics.Start + metrics.Step * static_cast<float>(i);
        const tarvel2d::Vector2 b = metrics.Start + metrics.Step * static_cast<float>(i + 1);
        // The base densities give 0.221 to the last part and 0.13 to the rest, e.g. with 4 parts
        // only i = 3 is heavier.
        b2Body* part = CreatePartBodyEndIndexTotalDensity(a, b, i, count, GetDensityTotal(i, count));
        part->SetLinearDamping(LinearDamping());
        joints.push_back(JoinBodiesEndBodyStartEndIndexTotal(previous, part, a, b, i, count));
        bodies.push_back(part);
        previous = part;
    }
    return std::make_shared<SnotData>(world, startBody, std::move(startJoint), anchor,
                                      ToVector2(anchor->GetLocalPoint(ToB2(start))), std::move(bodies),
                                      std::move(joints), metrics);
}

PhysicsItem SnotProcessor::ProcessItem(Hashtable& item) {
    return PhysicsItem::OfData(BuildRope(item));
}

} // namespace lumbrix
