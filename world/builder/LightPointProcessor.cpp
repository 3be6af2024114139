/*
 * Handles light point items by setting the running level's light point from the item's "position".
 * It builds nothing physical.
 */
#include "world/builder/LightPointProcessor.h"

#include "world/builder/ItemValues.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "engine/util/Exceptions.h"
#include "world/scene/LevelLight.h"
#include "world/scene/LevelSite.h"

namespace lumbrix {

PhysicsItem LightPointProcessor::ProcessItem(Hashtable& item) {
    // Only the game's builder reaches the level's lighting through Site, so any other builder
    // throws here.
    auto* builder = dynamic_cast<LumbrixLevelBuilder*>(Builder());
    if (builder == nullptr)
        throw tarvel2d::InvalidCastException("A light point needs the game's level builder.");
    builder->Site().Lighting().SetLightPoint(ItemValues::Point(item, "position"));
    return {};
}

} // namespace lumbrix
