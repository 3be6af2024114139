#pragma once

#include "engine/scene/SpriteBatchProperties.h"

namespace tarvel2d {

struct DebugConfig {};

// Engine-wide settings the game adjusts after Initialize.
struct GameConfig {
    DebugConfig Debug;
    // Frames per second of keyframe animations.
    float FrameRate = 30.0f;
    float MouseSpeed = 1.0f;
    // Default batch properties of sprite nodes and of the batcher.
    tarvel2d::SpriteBatchProperties SpriteBatchProperties{};
};

} // namespace tarvel2d
