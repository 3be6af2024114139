// A runtime effect's fragment shader for the Vulkan canvas: it includes this after defining
// "vec4 Effect(vec2 p)", the premultiplied colour at local point p. Its uniforms arrive in order in
// the draw's constants: Uniform(0), Uniform(1), ...
#include "Fragment.glsl"

float Uniform(int i) {
    return constants.Values[i / 4][i % 4];
}

vec4 Effect(vec2 p);

void main() {
    fragColor = Effect(vTexCoord) * vColor;
}
