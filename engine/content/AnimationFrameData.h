#pragma once

#include <string>

#include "engine/util/Color.h"
#include "engine/util/Vector2.h"

namespace tarvel2d {

// One child node's state in one keyframe. Rotation is in degrees.
struct AnimationFrameData {
    std::string Name;
    float Rotation = 0.0f;
    float Alpha = 1.0f;
    float ColorRatio = 0.0f;
    bool Visible = true;
    Vector2 Position;
    Vector2 Scale{1.0f, 1.0f};
    tarvel2d::Color Color = tarvel2d::Color::White();
};

} // namespace tarvel2d
