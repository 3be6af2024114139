// What every fragment shader of the Vulkan canvas shares: the vertex shader's outputs, the colour
// it writes, and the draw's constants (a gradient's points and colours, an effect's uniforms).
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec4 vColor;

layout(location = 0) out vec4 fragColor;

layout(push_constant) uniform Constants {
    vec4 Values[4];
} constants;
