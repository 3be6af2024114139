/*
 * Builds a bridge rope out of rigid planks. ProcessItem first refuses an item whose start and end
 * coincide, then hands over to the rope processing, which calls back here for each part's body and
 * joint. Each plank's body sits at its part's end point, and its box reaches back to the part's
 * start, 5 pixels to each side of the line. Consecutive planks are pinned with revolute joints at
 * the part's start.
 */
#include "objects/ropes/BridgeSnotProcessor.h"

#include "world/builder/ItemValues.h"
#include "world/builder/LevelBuilderBase.h"
#include "engine/util/Exceptions.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/Vectors.h"

#include <box2d/b2_revolute_joint.h>

namespace lumbrix {

void BridgeSnotProcessor::CheckSpan(const Hashtable& item) {
    const tarvel2d::Vector2 start = ItemValues::Point(item, "start");
    const tarvel2d::Vector2 end = ItemValues::Point(item, "end");
    if ((end - start).LengthSquared() > 0.0f)
        return;
    // Items without an id are still named in the message.
    const std::string id = ItemValues::String(item, "config/id").value_or("(no id)");
    throw tarvel2d::InvalidDataException(
        "The rope item " + id + " has the same start and end: no span to lay " + "its planks along.");
}

PhysicsItem BridgeSnotProcessor::ProcessItem(Hashtable& item) {
    CheckSpan(item);
    return SnotProcessor::ProcessItem(item);
}

void BridgeSnotProcessor::GetLocalPartPositionsTotalStartEnd(int index, int total, tarvel2d::Vector2& start,
                                                             tarvel2d::Vector2& end) {
    // For example, start (1,0) and end (3,0) become (-2,0) and (0,0), the plank's extent seen from
    // a body placed at end.
    start = start - end;
    end = {0.0f, 0.0f};
}

b2Body* BridgeSnotProcessor::CreatePlank(tarvel2d::Vector2 position, tarvel2d::Vector2 from,
                                         tarvel2d::Vector2 to, float density) {
    const float scale = Builder()->Config().Scale;
    // Corners in pixels, 5 pixels to each side of the line from -> to.
    const tarvel2d::Vector2 fromPx = from / scale;
    const tarvel2d::Vector2 toPx = to / scale;
    const tarvel2d::Vector2 d = toPx - fromPx;
    const float length = d.Length();
    // The negated test also rejects a NaN length.
    if (!(length > 0.0f))
        throw tarvel2d::InvalidDataException("A rope plank needs a length.");
    // For d = (20, 0) this gives n = (0, 5), so the plank is 10 pixels thick.
    const tarvel2d::Vector2 n = tarvel2d::Vector2(-d.Y, d.X) / length * 5.0f;
    const std::vector<tarvel2d::Vector2> corners{(fromPx + n) * scale, (fromPx - n) * scale,
                                                 (toPx - n) * scale, (toPx + n) * scale};
    b2Body* body = PhysicsUtil::CreateBox(Builder()->World(), position, corners, false, density, true);
    ApplyRopeFilter(body);
    return body;
}

b2Body* BridgeSnotProcessor::CreatePartBodyEndIndexTotalDensity(tarvel2d::Vector2 start,
                                                                tarvel2d::Vector2 end, int index, int total,
                                                                float density) {
    tarvel2d::Vector2 from = start;
    tarvel2d::Vector2 to = end;
    GetLocalPartPositionsTotalStartEnd(index, total, from, to);
    // The body is placed at the part's end, matching the local extent computed above.
    return CreatePlank(end, from, to, density);
}

JointHandle BridgeSnotProcessor::JoinBodiesEndBodyStartEndIndexTotal(b2Body* previous, b2Body* part,
                                                                     tarvel2d::Vector2 start,
                                                                     tarvel2d::Vector2 end, int index,
                                                                     int total) {
    b2RevoluteJointDef def;
    // The pin's anchor is the part's start, in world coordinates.
    def.Initialize(previous, part, ToB2(start));
    return Builder()->World().CreateJoint(def);
}

} // namespace lumbrix
