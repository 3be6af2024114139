/*
 * Maps a screen point into the content node's space, then scales pixels by the default config's
 * Scale into physics units.
 */
#include "world/scene/ScreenToWorld.h"

#include "engine/scene/Node.h"
#include "world/physics/Box2DConfig.h"

namespace lumbrix {

tarvel2d::Vector2 ScreenToWorld(tarvel2d::Node& content, tarvel2d::Vector2 screen, bool refresh) {
    return content.GlobalToLocal(screen, refresh) * Box2DConfig::DefaultConfig().Scale;
}

} // namespace lumbrix
