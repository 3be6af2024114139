/*
 * Builds a revolute joint that pins two bodies at a world position, with an optional motor and
 * angle limit taken from the config. It then passes the definition and the config to
 * CreateJointConfig.
 */
#include "world/builder/RevoluteJointProcessor.h"

#include "content/trace/DiagnosticTrace.h"
#include "engine/util/Maths.h"
#include "world/builder/ItemValues.h"
#include "content/levels/Hashtable.h"
#include "engine/util/Exceptions.h"
#include "world/physics/Vectors.h"

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>

#include <utility>

namespace lumbrix {

void RevoluteJointProcessor::CreateRevoluteJointPositionConfig(std::vector<b2Body*> bodies,
                                                               tarvel2d::Vector2 position,
                                                               const Hashtable& config) {
    // With fewer than two bodies, or a null one, it writes a trace message and makes no joint.
    if (bodies.size() < 2 || bodies[0] == nullptr || bodies[1] == nullptr) {
        DiagnosticTrace::Write("Revolute joint not initialized");
        return;
    }
    // When the first body is dynamic and the second is static, the static one becomes bodyA. The
    // vector is a copy, so the caller's order is unchanged.
    if (bodies[0]->GetType() == b2_dynamicBody && bodies[1]->GetType() == b2_staticBody)
        std::swap(bodies[0], bodies[1]);

    b2RevoluteJointDef def;
    def.bodyA = bodies[0];
    def.bodyB = bodies[1];
    // Each body holds the pin at the world point in its own frame, so a joint made where the bodies
    // lie leaves them where they are.
    def.localAnchorA = def.bodyA->GetLocalPoint(ToB2(position));
    def.localAnchorB = def.bodyB->GetLocalPoint(ToB2(position));
    // The current angle difference becomes the reference angle, so the joint angle starts at zero
    // and limits are measured from the pose at build time.
    def.referenceAngle = def.bodyB->GetAngle() - def.bodyA->GetAngle();
    if (config.ContainsKey("motorSpeed")) {
        float inertia = 0.0f;
        for (const b2Body* body : bodies) {
            if (body != nullptr)
                inertia += body->GetInertia();
        }
        def.motorSpeed = config.GetFloat("motorSpeed");
        // Without "maxMotorTorque", the torque is 30 times the summed inertia: inertias 0.5 and
        // 1.5 give 60.
        def.maxMotorTorque =
            config.ContainsKey("maxMotorTorque") ? config.GetFloat("maxMotorTorque") : inertia * 30.0f;
        def.enableMotor = true;
    }
    if (config.ContainsKey("upperAngle")) {
        def.enableLimit = true;
        // Limits are given in degrees and converted here: 90 becomes about 1.571 radians.
        def.lowerAngle = tarvel2d::Maths::Radians(config.GetFloat("lowerAngle"));
        def.upperAngle = tarvel2d::Maths::Radians(config.GetFloat("upperAngle"));
        // Box2D's limit setter refuses such a pair; the joint would only jitter between them.
        if (def.lowerAngle > def.upperAngle)
            throw tarvel2d::InvalidDataException(ItemValues::Where("lowerAngle") +
                                                 ": the lower angle is above the upper angle.");
    }
    def.collideConnected = false;
    CreateJointConfig(def, config);
}

} // namespace lumbrix
