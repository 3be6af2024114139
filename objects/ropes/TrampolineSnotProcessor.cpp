/*
 * Builds a trampoline band on top of the bridge processor's rope building. The overrides force an
 * odd part count, stretch inner planks so they overlap their neighbours, wrap each plank in a band
 * segment, link planks with soft near-zero-length distance joints and put a small static post
 * beside each end. ProcessItem clears parts_, lets BuildRope call those overrides, then gives each
 * collected segment the shared rope data, pins both end planks to the ground and removes the start
 * body. parts_ holds the current item's segments only after ProcessItem has run BuildRope.
 */
#include "objects/ropes/TrampolineSnotProcessor.h"

#include "world/builder/ItemValues.h"
#include "world/builder/LevelBuilderBase.h"
#include "objects/ropes/TrampolineBandSegment.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/Vectors.h"
#include "objects/ropes/SnotData.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_distance_joint.h>

namespace lumbrix {

// Scale converts pixels to physics units, so this is five pixels.
float TrampolineSnotProcessor::PostRadius() {
    return Box2DConfig::DefaultConfig().Scale * 5.0f;
}

RopeMetricsWithCoords TrampolineSnotProcessor::GetRopeMetricsEndItem(tarvel2d::Vector2 start,
                                                                     tarvel2d::Vector2 end, Hashtable& item) {
    const float length = (start - end).Length();
    // For example, a span that first yields 4 parts is measured again for 5 along the same length.
    RopeMetricsWithCoords metrics = StraightMetrics(start, end, length, 3);
    // The band needs a middle part: an even count gets one more.
    if (metrics.PartsCount % 2 == 0)
        metrics = StraightMetrics(start, end, length, metrics.PartsCount + 1);
    return metrics;
}

void TrampolineSnotProcessor::GetLocalPartPositionsTotalStartEnd(int index, int total,
                                                                 tarvel2d::Vector2& start,
                                                                 tarvel2d::Vector2& end) {
    // Inner planks reach a quarter part past both of their joints.
    const tarvel2d::Vector2 span = start - end;
    start = index == 0 ? span : span * 1.25f;
    end = index == total - 1 ? tarvel2d::Vector2{0.0f, 0.0f} : span * -0.25f;
}

void TrampolineSnotProcessor::CreatePost(tarvel2d::Vector2 position) {
    // A static body with zero density, so the post never moves. It takes the rope's collision
    // filter.
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(position);
    b2Body* post = Builder()->World().CreateBody(def);
    b2CircleShape circle;
    circle.m_radius = PostRadius();
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 0.0f;
    fixture.friction = Box2DConfig::DefaultConfig().Friction;
    Builder()->World().CreateFixture(post, fixture);
    ApplyRopeFilter(post);
}

b2Body* TrampolineSnotProcessor::CreatePartBodyEndIndexTotalDensity(tarvel2d::Vector2 start,
                                                                    tarvel2d::Vector2 end, int index,
                                                                    int total, float density) {
    b2Body* plank =
        BridgeSnotProcessor::CreatePartBodyEndIndexTotalDensity(start, end, index, total, density);
    // Strong angular damping keeps the loosely linked planks from spinning.
    plank->SetAngularDamping(20.0f);
    // The segment has no clip and no config. Its trampoline is set later in ProcessItem, once the
    // rope data exists.
    parts_.push_back(BodyClip::Make<TrampolineBandSegment>(Builder(), plank, nullptr, nullptr));
    // Each post sits one radius above the band's first start point or last end point.
    if (index == 0)
        CreatePost(start + tarvel2d::Vector2(0.0f, PostRadius()));
    if (index == total - 1)
        CreatePost(end + tarvel2d::Vector2(0.0f, PostRadius()));
    return plank;
}

JointHandle TrampolineSnotProcessor::JoinBodiesEndBodyStartEndIndexTotal(b2Body* previous, b2Body* part,
                                                                         tarvel2d::Vector2 start,
                                                                         tarvel2d::Vector2 end, int index,
                                                                         int total) {
    // Both anchors are the same world point, so the joint pulls the two planks together there. Its
    // rest length is only the linear slop, and the min and max lengths leave it unbounded.
    // b2LinearStiffness turns 4.5 Hz and damping ratio 1 into stiffness and damping.
    b2DistanceJointDef def;
    def.bodyA = previous;
    def.bodyB = part;
    def.localAnchorA = previous->GetLocalPoint(ToB2(start));
    def.localAnchorB = part->GetLocalPoint(ToB2(start));
    def.length = b2_linearSlop;
    def.minLength = 0.0f;
    def.maxLength = FLT_MAX;
    b2LinearStiffness(def.stiffness, def.damping, 4.5f, 1.0f, previous, part);
    JointHandle joint = Builder()->World().CreateJoint(def);
    Builder()->World().SetSpring(joint, 4.5f, 1.0f);
    return joint;
}

ItemCount TrampolineSnotProcessor::Count(Hashtable& item) {
    // One shape per plank plus the two posts.
    return {.Shapes = static_cast<int64_t>(CheckedMetrics(item).PartsCount) + 2};
}

PhysicsItem TrampolineSnotProcessor::ProcessItem(Hashtable& item) {
    // Without this, segments of an earlier item would be handed the new item's data.
    parts_.clear();
    CheckSpan(item);
    std::shared_ptr<SnotData> data = BuildRope(item);
    for (const auto& part : parts_) {
        part->SetTrampoline(data);
        data->Segments.push_back(part);
    }
    b2Body* ground = Builder()->GroundBody();
    // The end plank is pinned at the item's "end" point and the first plank at its "start" point,
    // both to the ground body.
    CreatePin(data->Bodies.back(), ground, ItemValues::Point(item, "end"));
    CreatePin(data->Bodies.front(), ground, ItemValues::Point(item, "start"));
    // The start body is destroyed and every handle to it is cleared, so nothing points at a freed
    // body. The empty check guards front() on a rope with no joints.
    if (b2Body* startBody = data->StartBody())
        Builder()->World().DestroyBody(startBody);
    data->SetStartBody(nullptr);
    data->StartJoint.Reset();
    if (!data->Joints.empty())
        data->Joints.front().Reset();
    return PhysicsItem::OfData(data);
}

} // namespace lumbrix
