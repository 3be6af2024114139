#version 450
#extension GL_GOOGLE_include_directive : require

// Two colours spread evenly from one point to another and clamped beyond, mixed unpremultiplied:
// Values[0] holds the points, Values[1] and Values[2] the colours (RGBA, straight).
#include "Fragment.glsl"

void main() {
    vec2 from = constants.Values[0].xy;
    vec2 along = constants.Values[0].zw - from;
    float t = clamp(dot(vTexCoord - from, along) / max(dot(along, along), 1e-20), 0.0, 1.0);
    vec4 c = mix(constants.Values[1], constants.Values[2], t);
    fragColor = vec4(c.rgb * c.a, c.a) * vColor;
}
