#version 450
#extension GL_GOOGLE_include_directive : require

// Text: the glyph atlas's coverage (its one channel) times the vertex colour.
#include "Fragment.glsl"

layout(set = 0, binding = 0) uniform sampler2D coverage;

void main() {
    fragColor = texture(coverage, vTexCoord).r * vColor;
}
