/*
 * Gives the strong rope its heavy start, undamped parts, densities falling towards the end and
 * revolute joints instead of springs.
 */
#include "objects/ropes/StrongSnotProcessor.h"

#include "world/builder/LevelBuilderBase.h"
#include "world/physics/Vectors.h"

#include <box2d/b2_revolute_joint.h>

namespace lumbrix {

float StrongSnotProcessor::GetDensityTotal(int index, int total) {
    // Density falls linearly with index, e.g. 4 parts give 0.26 at index 0 and 0.1625 at index 3.
    return 0.13f + 0.13f * static_cast<float>(total - index) / static_cast<float>(total);
}

JointHandle StrongSnotProcessor::JoinBodiesEndBodyStartEndIndexTotal(b2Body* previous, b2Body* part,
                                                                     tarvel2d::Vector2 start,
                                                                     tarvel2d::Vector2 end, int index,
                                                                     int total) {
    b2RevoluteJointDef def;
    // The pivot is the segment's end, which is where the part itself was placed.
    def.Initialize(previous, part, ToB2(end));
    def.collideConnected = false;
    def.enableLimit = false;
    return Builder()->World().CreateJoint(def);
}

} // namespace lumbrix
