#pragma once

#include "world/builder/LevelBuilderBase.h"
#include "world/builder/TypeProcessorBase.h"
#include "engine/util/Vector2.h"
#include "world/physics/JointHandle.h"

#include <functional>
#include <vector>

class b2Body;

namespace lumbrix {

// Base of the processors that join bodies (revolute joints, ropes, lianas): finds the bodies at a
// point and adds joints to the builder's world.
class JointProcessorBase : public TypeProcessorBase {
public:
    using BodyFilter = std::function<bool(const b2Body*)>;
    using TypeProcessorBase::TypeProcessorBase;

    // Adds the joint to the world and registers it under the config's "id" when there is one.
    template <class Def> JointHandle CreateJointConfig(const Def& def, const Hashtable& config) {
        JointHandle joint = Builder()->World().CreateJoint(def);
        Register(joint, config);
        return joint;
    }

    // The bodies with a fixture containing the point, each once, in the order the query first
    // reaches them; only those the filter (when given) accepts.
    std::vector<b2Body*> GetBodiesByWorldReqResult(tarvel2d::Vector2 point, const BodyFilter& filter) const;
    // Of those bodies the first dynamic one, else the first kinematic one, else the first; the
    // ground body when there is none. Never null.
    b2Body* GetBodyByWorldReq(tarvel2d::Vector2 point, const BodyFilter& filter) const;

private:
    void Register(const JointHandle& joint, const Hashtable& config);
};

} // namespace lumbrix
