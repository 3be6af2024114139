#pragma once

#include "engine/util/Rectangle.h"
#include "engine/util/Vector2.h"

namespace tarvel2d {

class ITexture;

// A pixel rectangle of a texture in texture coordinates.
struct TextureCoords {
    Vector2 Origin; // the rectangle's top-left corner
    Vector2 Size;   // its width and height

    // inset: pixels taken off every side.
    void Refresh(const ITexture& texture, const Rectangle& rect, Vector2 inset);
};

} // namespace tarvel2d
