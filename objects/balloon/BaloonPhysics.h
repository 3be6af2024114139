#pragma once

#include "engine/util/Vector2.h"
#include "world/physics/Box2DConfig.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace lumbrix::baloon {

// What the balloon and its parts share: its collision group, its circles, its units and how its
// log lines write a point.

constexpr int16_t Group = -2;
constexpr float SensorRadius = 1.0f;

inline tarvel2d::Vector2 Vec(const b2Vec2& v) {
    return {v.x, v.y};
}

inline float Scale() {
    return Box2DConfig::DefaultConfig().Scale;
}

inline std::string PointText(tarvel2d::Vector2 p) {
    auto clean = [](float x) { return std::fabs(x) < 0.005f ? 0.0f : x; };
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(clean(p.X)),
                  static_cast<double>(clean(p.Y)));
    return text;
}

// A circle of radius r centred on the body, in the balloon's collision group.
inline b2FixtureDef CircleDef(b2CircleShape& circle, float radius, bool sensor) {
    circle.m_radius = radius;
    circle.m_p.SetZero();
    b2FixtureDef def;
    def.shape = &circle;
    def.density = 0.0f;
    def.friction = Box2DConfig::DefaultConfig().Friction;
    def.isSensor = sensor;
    def.filter.groupIndex = Group;
    return def;
}

} // namespace lumbrix::baloon
