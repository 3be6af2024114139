#pragma once

#include <cstdint>

namespace lumbrix {

struct Box2DConfig;

// Solver iterations and continuous collision for every world step. Box2D takes them per step and
// per world; the game sets them once per level (and one chapter changes them for its own steps), so
// they live here, process-wide, and every PhysicsWorld::Step reads them.
struct StepSettings {
    int32_t VelocityIterations = 20;
    int32_t PositionIterations = 20;
    bool ContinuousPhysics = false;

    static StepSettings& Global();
    // Iterations from the config, continuous collision off; each new level builder calls it.
    static void Reset(const Box2DConfig& config);
};

} // namespace lumbrix
