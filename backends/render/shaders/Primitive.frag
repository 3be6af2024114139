#version 450
#extension GL_GOOGLE_include_directive : require

// The renderer's primitive effect on the Vulkan canvas (CanvasRenderer::PrimitiveShaderSource on GL):
// alpha from the coverage in p.x, times the opacity.
#include "backends/canvas/vulkan/shaders/Effect.glsl"

vec4 Effect(vec2 p) {
    float opacity = Uniform(0);
    float a = p.x * opacity;
    float k = opacity * a;
    return vec4(k, k, k, a);
}
