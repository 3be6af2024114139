#version 450

// Every draw of the Vulkan canvas: positions arrive in normalised device coordinates (the canvas
// maps them on the CPU, so draws with different matrices can share one draw call), texture
// coordinates already in the shader's own space.
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec4 aColor;

layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec4 vColor;

void main() {
    gl_Position = vec4(aPosition, 0.0, 1.0);
    vTexCoord = aTexCoord;
    vColor = aColor;
}
