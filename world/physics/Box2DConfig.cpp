/*
 * Returns one function-local static config, built on first call from the member defaults.
 */
#include "world/physics/Box2DConfig.h"

namespace lumbrix {

const Box2DConfig& Box2DConfig::DefaultConfig() {
    static const Box2DConfig config;
    return config;
}

} // namespace lumbrix
