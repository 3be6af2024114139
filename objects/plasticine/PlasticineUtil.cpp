/*
 * Builds a ground segment's physics body: a box plus a thin two-sided edge below it. Also walks a
 * fixed number of links along the items of a ground.
 */
#include "objects/plasticine/PlasticineUtil.h"

#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "world/physics/Vectors.h"
#include "objects/plasticine/PlasticineConstants.h"
#include "objects/plasticine/PlasticineItem.h"

#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

namespace lumbrix {

b2Body* PlasticineUtil::CreateSurfaceBodyWidthAnglePosition(PhysicsWorld& world, float width, float angle,
                                                            tarvel2d::Vector2 position) {
    // The body is created static and switched to kinematic through PhysicsWorld once its box is
    // added.
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(position);
    def.angle = angle;
    b2Body* body = world.CreateBody(def);
    b2PolygonShape box;
    // The box is 0.8333 tall in total. The edge below it at -0.625 is the only fixture given the
    // ground category here.
    box.SetAsBox(width / 2.0f, 0.41666666f);
    PhysicsUtil::AddShape(box, body, 0.3f);
    world.SetType(body, b2_kinematicBody);

    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(-width / 2.0f, -0.625f), b2Vec2(width / 2.0f, -0.625f));
    edge.m_radius = 0.01f;
    b2FixtureDef edgeDef;
    edgeDef.shape = &edge;
    edgeDef.filter.categoryBits = PlasticineConstants::GroundCategory;
    world.CreateFixture(body, edgeDef);

    PlasticineConstants::ApplyStaticBodiesFilter(body);
    body->SetLinearDamping(10.0f);
    body->SetAngularDamping(10.0f);
    return body;
}

PlasticineItem* PlasticineUtil::GetItemCountDirection(PlasticineItem* item, int32_t count,
                                                      int32_t direction) {
    // Stops at a null link and returns null. A count of 0 or less returns the item itself, and a
    // direction of 0 counts as forward.
    for (int32_t i = 0; i < count && item != nullptr; ++i)
        item = direction >= 0 ? item->Next() : item->Previous();
    return item;
}

} // namespace lumbrix
