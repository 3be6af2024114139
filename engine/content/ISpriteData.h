#pragma once

#include "engine/content/ITextureNodeData.h"
#include "engine/util/Rectangle.h"
#include "engine/util/Vector2.h"

namespace tarvel2d {

// One atlas frame drawn as a sprite.
class ISpriteData : public ITextureNodeData {
public:
    // Fractions of Rect's size, from its top-left corner.
    virtual Vector2 Anchor() const = 0;
    // The frame's rectangle in the texture, in pixels.
    virtual Rectangle Rect() const = 0;
};

} // namespace tarvel2d
