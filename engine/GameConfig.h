#pragma once

#include "engine/animation/IAnimationServices.h"
#include "engine/content/IGraphicsLoader.h"
#include "engine/scene/SpriteBatchProperties.h"

#include <memory>

namespace tarvel2d {

struct DebugConfig {};

// Engine-wide settings the game adjusts after Initialize.
struct GameConfig {
    // The loader is a cache over the one-atlas-per-group loader.
    GameConfig();

    DebugConfig Debug;
    std::shared_ptr<IGraphicsLoader> Loader;
    // Frames per second of keyframe animations.
    float FrameRate = IAnimationServices::DefaultFrameRate;
    float MouseSpeed = 1.0f;
    // Default batch properties of sprite nodes and of the batcher.
    tarvel2d::SpriteBatchProperties SpriteBatchProperties{};
};

} // namespace tarvel2d
