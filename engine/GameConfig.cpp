/*
 * Gives each config its own sprite loader cache, wrapping a new one-file resources loader.
 */
#include "engine/GameConfig.h"

#include "engine/content/OneFileResourcesLoader.h"
#include "engine/content/SpriteLoaderCache.h"

namespace tarvel2d {

GameConfig::GameConfig()
    : Loader(std::make_shared<SpriteLoaderCache>(std::make_shared<OneFileResourcesLoader>())) {}

} // namespace tarvel2d
