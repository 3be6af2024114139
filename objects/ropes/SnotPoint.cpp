/*
 * Makes a rope point: a static sensor circle at a place, registered with the level and shown by a
 * sprite on layer 3 of the content node. CreateOnBody reads a given body's position, destroys that
 * body and creates a new one there. The new body arrives through the world's callback, so Body()
 * may stay null until then. Update fades the sprite toward full opacity when lit_ is set, else
 * toward 0.2.
 */
#include "objects/ropes/SnotPoint.h"

#include "content/ClipFactory.h"
#include "world/builder/LevelBuilderBase.h"
#include "engine/scene/Node.h"
#include "engine/util/Exceptions.h"
#include "world/LevelScene.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/Vectors.h"
#include "world/scene/LevelRegistry.h"

#include <box2d/b2_circle_shape.h>

#include <cmath>

namespace lumbrix {

SnotPoint::~SnotPoint() {
    // The sprite sits on the content node, not under this object, so it is taken off there.
    if (sprite_)
        sprite_->RemoveFromParent();
}

void SnotPoint::CreateOnBody(b2Body* body) {
    if (body == nullptr)
        throw tarvel2d::InvalidDataException("A rope point is made on a body or a point.");
    const tarvel2d::Vector2 position = ToVector2(body->GetPosition());
    // The position is read before the body is destroyed; the point gets a new body from Create.
    BodyClip::Builder()->World().DestroyBody(body);
    Create(position);
}

void SnotPoint::Create(tarvel2d::Vector2 position) {
    // A place that is not finite throws before any body, registration or sprite is made.
    if (!IsFinite(position))
        throw tarvel2d::InvalidDataException("A rope point needs a finite place.");
    PhysicsWorld& world = BodyClip::Builder()->World();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(position);
    // Inside a step the body comes after it; the point takes it then, if it is still there.
    world.CreateBody(def, [&world, self = weak_from_this()](b2Body* body) {
        b2CircleShape circle;
        // A radius of 20 pixels in physics units.
        circle.m_radius = 20.0f * Box2DConfig::DefaultConfig().Scale;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 0.0f;
        fixture.friction = Box2DConfig::DefaultConfig().Friction;
        // As a sensor with density 0, it detects overlaps and never pushes bodies.
        fixture.isSensor = true;
        world.CreateFixture(body, fixture);
        if (auto object = self.lock())
            object->SetBody(body);
    });
    Game().Registry().AddSnotPoint(shared_from_this());
    // The sprite is made once; calling Create again only moves it.
    if (!sprite_) {
        sprite_ = ClipFactory::Create("chapter6/McSnotPoint");
        Game().ContentNode()->AddChild(sprite_, 3);
    }
    sprite_->SetPosition(position / Box2DConfig::DefaultConfig().Scale);
}

void SnotPoint::UpdatePosition() {
    LumbrixBodyClip::UpdatePosition();
    // Until the callback has given the point its body, the sprite stays where Create put it.
    if (sprite_ && Body() != nullptr)
        sprite_->SetPosition(ToVector2(Body()->GetPosition()) / Box2DConfig::DefaultConfig().Scale);
}

void SnotPoint::Update(float dt) {
    LumbrixBodyClip::Update(dt);
    if (!sprite_)
        return;
    // Opacity moves 0.05 per call, not per second, and snaps once within 0.05: from 0.2 toward 1
    // it takes 16 calls; 0.97 jumps straight to 1.
    const float target = lit_ ? 1.0f : 0.2f;
    const float opacity = sprite_->OpacityFloat();
    sprite_->SetOpacityFloat(
        std::abs(opacity - target) < 0.05f ? target : opacity + (target > opacity ? 0.05f : -0.05f));
}

} // namespace lumbrix
