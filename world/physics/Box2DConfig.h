#pragma once

#include "engine/util/Vector2.h"

#include <cstdint>

namespace lumbrix {

// The physics defaults every level shares: made on first use and never changed.
struct Box2DConfig {
    int32_t VelocityIterations = 20;
    int32_t PositionIterations = 20;
    // Physics units per pixel: a display position is the body position divided by it.
    float Scale = 0.03333334f;
    // Given to every fixture AddShape and CreateBox make.
    float Friction = 1.0f;
    tarvel2d::Vector2 Gravity{0.0f, -10.0f};
    // Density and restitution of level shapes.
    float Density = 0.3f;
    float Restitution = 0.0f;

    static const Box2DConfig& DefaultConfig();
};

} // namespace lumbrix
