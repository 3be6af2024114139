/*
 * Size turns a texture's integer width and height into a float vector for size arithmetic.
 */
#pragma once

#include "engine/graphics/ITexture.h"
#include "engine/util/Vector2.h"

namespace tarvel2d {

class TextureExtensions {
public:
    // (Width, Height) in floats.
    static Vector2 Size(const ITexture& texture) {
        return {static_cast<float>(texture.Width()), static_cast<float>(texture.Height())};
    }
};

} // namespace tarvel2d
