/*
 * Holds the one process-wide StepSettings and refills it from a level's Box2DConfig.
 */
#include "world/physics/StepSettings.h"

#include "world/physics/Box2DConfig.h"

namespace lumbrix {

StepSettings& StepSettings::Global() {
    static StepSettings settings;
    return settings;
}

void StepSettings::Reset(const Box2DConfig& config) {
    StepSettings& settings = Global();
    settings.VelocityIterations = config.VelocityIterations;
    settings.PositionIterations = config.PositionIterations;
    // Turned off on every reset, whatever the config holds.
    settings.ContinuousPhysics = false;
}

} // namespace lumbrix
