#pragma once

#include "backends/canvas/BlendMode.h"
#include "backends/canvas/Shader.h"

#include <cstdint>
#include <memory>

namespace lumbrix::canvas {

// How a draw is coloured and composited.
struct Paint {
    uint32_t Color = 0xFF000000u; // ARGB, unpremultiplied; with a shader only its alpha counts
    BlendMode Blend = BlendMode::SrcOver;
    std::shared_ptr<const canvas::Shader> Shader;
};

} // namespace lumbrix::canvas
