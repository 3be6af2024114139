#pragma once

#include "world/builder/JointProcessorBase.h"

namespace lumbrix {

// Makes revolute joints with the joint settings of an item's config: "motorSpeed" (radians per
// second; switches the motor on), "maxMotorTorque", "upperAngle" with "lowerAngle" (degrees;
// switch the limits on) and "id".
class RevoluteJointProcessor : public JointProcessorBase {
public:
    using JointProcessorBase::JointProcessorBase;

    // Joins the first two bodies at the world point, a static one first when the first is dynamic
    // and the second static. Without two bodies only traces. The default motor torque is 30 × the
    // rotational inertia of every listed body.
    void CreateRevoluteJointPositionConfig(std::vector<b2Body*> bodies, tarvel2d::Vector2 position,
                                           const Hashtable& config);
};

} // namespace lumbrix
