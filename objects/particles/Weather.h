#pragma once

#include "objects/particles/GravityParticleSystem.h"

#include "engine/util/Vector2.h"

#include <memory>
#include <string>

namespace lumbrix {

class LevelScene;

// A level's weather, made and filled in one call; the running level places System and pauses it with
// the level.
struct Weather {
    // None in chapter index 6.
    std::shared_ptr<GravityParticleSystem> System;
    // The class name of the system, or "none".
    std::string Kind = "none";
    // The level's background node (itself at layer −10 of the content node) when set, else the
    // content node.
    bool InBackground = false;
    int Layer = 0;
    // The live particles it was filled with.
    int Count = 0;

    // By chapter and style, tested in this order: the bonus chapter none; white WhiteSnow; the
    // snowy chapter SnowFall; black BlueLights; the last chapter LastParticles; the new-friend
    // chapter ValentineFall over the level's size (pixels); else BlackFall.
    static Weather Create(int chapterIndex, bool isBlack, bool isWhite, tarvel2d::Vector2 levelSize);
    // The running level's chapter and style.
    static Weather Create(const LevelScene& level, tarvel2d::Vector2 levelSize);
};

} // namespace lumbrix
