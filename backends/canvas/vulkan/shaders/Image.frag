#version 450
#extension GL_GOOGLE_include_directive : require

// A premultiplied image times the vertex colour; its sampler gives the filter and the tiling.
#include "Fragment.glsl"

layout(set = 0, binding = 0) uniform sampler2D image;

void main() {
    fragColor = texture(image, vTexCoord) * vColor;
}
