#version 450
#extension GL_GOOGLE_include_directive : require

// Vertex colours alone: plain fills, clears under a clip path, the stencil's paths.
#include "Fragment.glsl"

void main() {
    fragColor = vColor;
}
