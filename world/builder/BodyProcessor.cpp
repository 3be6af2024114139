/*
 * Builds one body from a list of shapes. For each entry it takes the shape's config type, picks
 * the circle or polygon processor through subProcessors_, creates the shape, adds it as a fixture
 * on the given body and attaches fixture user data when the entry asks for it. Count reports the
 * shapes before anything is built.
 */
#include "world/builder/BodyProcessor.h"

#include "world/builder/CircleProcessor.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LevelBuilderBase.h"
#include "world/builder/PolygonProcessor.h"
#include "engine/util/Exceptions.h"

#include <box2d/b2_shape.h>

#include <algorithm>

namespace lumbrix {

BodyProcessor::BodyProcessor(LevelBuilderBase* builder)
    : ShapeProcessor("body", builder), circle_(std::make_shared<CircleProcessor>("circle", builder, false)),
      polygon_(std::make_shared<PolygonProcessor>("polygon", builder)) {
    // Only these two keys exist, so any other type fails at the lookup in AddShapesItem.
    subProcessors_.Set("circle", std::string("circle"));
    subProcessors_.Set("polygon", std::string("polygon"));
}

BodyProcessor::~BodyProcessor() = default;

ItemCount BodyProcessor::Count(Hashtable& item) {
    // A body without shapes is still a body.
    return {.Shapes = std::max<int64_t>(1, static_cast<int64_t>(ItemValues::List(item, "shapes")->size()))};
}

void BodyProcessor::AddShapesItem(b2Body* body, Hashtable& item) {
    std::shared_ptr<LevelList> shapes = ItemValues::List(item, "shapes");
    for (std::size_t i = 0; i < shapes->size(); ++i) {
        std::shared_ptr<Hashtable> shapeItem =
            ItemValues::TableEntry((*shapes)[i], ItemValues::Where("shapes/" + std::to_string(i)));
        // Each entry carries its own type in its own "config", separate from the body item's.
        const LevelValue typeValue = shapeItem->GetObject("config/type");
        const std::string* type = AsString(typeValue);
        if (type == nullptr)
            throw tarvel2d::InvalidCastException(ItemValues::Where("config/type") + " of shape " +
                                                 std::to_string(i) + " is not text.");
        const LevelValue sub = subProcessors_.GetObject(*type);
        // Every value stored in subProcessors_ is text, so the dereference holds; any type other
        // than "circle" uses the polygon processor.
        const ShapeProcessor& processor =
            *AsString(sub) == "circle" ? static_cast<const ShapeProcessor&>(*circle_) : *polygon_;
        std::unique_ptr<b2Shape> shape = processor.CreateShape(*shapeItem);
        b2Fixture* fixture = AddShapeItemShape(body, *shapeItem, shape.get());
        // Only the fixture just made gets these settings; entries without the key keep the world's
        // default fixture data.
        if (shapeItem->ContainsKey("fixtureConfig"))
            Builder()->World().SetFixtureData(
                fixture, PhysicsUserData::Settings(ItemValues::Table(*shapeItem, "fixtureConfig")));
    }
}

} // namespace lumbrix
