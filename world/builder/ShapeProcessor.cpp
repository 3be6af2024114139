/*
 * Turns a level item into one Box2D body with one fixture. ProcessItem reads the body settings
 * from the item's config table and creates the body through the builder's PhysicsWorld.
 * AddShapesItem then asks the virtual CreateShape for a shape, and AddShapeItemShape attaches it
 * with the config's fixture settings, falling back to the builder's Box2DConfig. A body with a
 * config "id" is registered in the builder's physics items before it is returned. Bad damping or
 * friction raises InvalidDataException; a body or fixture the world refuses raises
 * InvalidOperationException.
 */
#include "world/builder/ShapeProcessor.h"

#include "world/builder/ItemValues.h"
#include "world/builder/LevelBuilderBase.h"
#include "content/levels/Hashtable.h"
#include "engine/util/Exceptions.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/Vectors.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>

namespace lumbrix {

using tarvel2d::InvalidDataException;
using tarvel2d::InvalidOperationException;

PhysicsItem ShapeProcessor::ProcessItem(Hashtable& item) {
    std::shared_ptr<Hashtable> config = ItemValues::Table(item, "config");
    b2BodyDef def;
    // Only the key's presence counts: "dynamic" with any value gives a dynamic body, and the same
    // holds for "bullet" below.
    def.type = config->ContainsKey("dynamic") ? b2_dynamicBody : b2_staticBody;
    // The item's "rotation" turns only its view: bodies start at angle 0.
    def.position = ToB2(ItemValues::Point(item, "position"));
    def.angle = 0.0f;
    def.bullet = config->ContainsKey("bullet");
    // Without the key the b2BodyDef default damping stays; a negative value is refused only after
    // it has been read.
    if (config->ContainsKey("angularDamping")) {
        def.angularDamping = config->GetFloat("angularDamping");
        if (def.angularDamping < 0.0f)
            throw InvalidDataException(ItemValues::Where("angularDamping") + ": a damping is 0 or more.");
    }
    // Needs both the key and a true value; the key alone with a false value leaves rotation free.
    def.fixedRotation = config->ContainsKey("fixedRotation") && ItemValues::Bool(*config, "fixedRotation");

    PhysicsWorld& world = Builder()->World();
    b2Body* body = world.CreateBody(def);
    // A null body means the world would not create one now, which is reported as building outside
    // the physics step.
    if (body == nullptr)
        throw InvalidOperationException("Level items are built outside the physics step.");
    AddShapesItem(body, item);
    // An item without "id" is not registered; a later item with the same id is assigned over the
    // earlier entry.
    if (auto id = ItemValues::String(*config, "id"))
        Builder()->PhysicsItems()[*id] = PhysicsItem::OfBody(body);
    return PhysicsItem::OfBody(body);
}

// Box2D copies the shape into the fixture, so the unique_ptr may free it when this returns.
void ShapeProcessor::AddShapesItem(b2Body* body, Hashtable& item) {
    std::unique_ptr<b2Shape> shape = CreateShape(item);
    AddShapeItemShape(body, item, shape.get());
}

// A null shape means this processor's CreateShape makes none, reported with the processor's key.
b2Fixture* ShapeProcessor::AddShapeItemShape(b2Body* body, Hashtable& item, const b2Shape* shape) {
    if (shape == nullptr)
        throw InvalidOperationException("The \"" + Key() + "\" processor makes no shape.");
    std::shared_ptr<Hashtable> config = ItemValues::Table(item, "config");
    const Box2DConfig& defaults = Builder()->Config();
    if (config->ContainsKey("density"))
        config->GetFloat("density");

    b2FixtureDef def;
    def.shape = shape;
    // Friction and restitution fall back to the builder's Box2DConfig when absent; density always
    // takes the config value.
    def.density = defaults.Density;
    def.friction = config->ContainsKey("friction") ? config->GetFloat("friction") : defaults.Friction;
    // Box2D mixes two frictions by their square root: a negative one turns contacts into NaN.
    if (def.friction < 0.0f)
        throw InvalidDataException(ItemValues::Where("friction") + ": a friction is 0 or more.");
    def.restitution =
        config->ContainsKey("restitution") ? config->GetFloat("restitution") : defaults.Restitution;
    def.isSensor = config->ContainsKey("sensor") && ItemValues::Bool(*config, "sensor");
    // Filter fields missing from config keep the b2FixtureDef defaults.
    if (config->ContainsKey("categoryBits"))
        def.filter.categoryBits = ItemValues::Bits(*config, "categoryBits");
    if (config->ContainsKey("maskBits"))
        def.filter.maskBits = ItemValues::Bits(*config, "maskBits");
    if (config->ContainsKey("filterGroup"))
        def.filter.groupIndex = config->GetShort("filterGroup");

    b2Fixture* fixture = Builder()->World().CreateFixture(body, def);
    if (fixture == nullptr)
        throw InvalidOperationException("Level items are built outside the physics step.");
    return fixture;
}

// Returns no shape, so on a plain ShapeProcessor the body is created and then AddShapeItemShape
// throws.
std::unique_ptr<b2Shape> ShapeProcessor::CreateShape(Hashtable&) const {
    return nullptr;
}

} // namespace lumbrix
