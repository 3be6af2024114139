#include "content/builder/standins/SnotPoint.h"

#include "content/builder/LevelBuilderBase.h"
#include "engine/util/Exceptions.h"
#include "level/physics/Box2DConfig.h"
#include "level/physics/Vectors.h"

#include <box2d/b2_circle_shape.h>

namespace lumbrix::standin {

void SnotPoint::Create(tarvel2d::Vector2 point) {
    if (!IsFinite(point))
        throw tarvel2d::InvalidDataException("A rope point needs a finite place.");
    PhysicsWorld& world = BodyClip::Builder()->World();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(point);
    // Inside a step the body comes after it; the object takes it then, if it is still there.
    world.CreateBody(def, [&world, self = weak_from_this()](b2Body* body) {
        b2CircleShape circle;
        circle.m_radius = 20.0f * Box2DConfig::DefaultConfig().Scale;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.isSensor = true;
        world.CreateFixture(body, fixture);
        if (auto object = self.lock())
            object->SetBody(body);
    });
}

} // namespace lumbrix::standin
