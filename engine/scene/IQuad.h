#pragma once

#include "engine/util/Color.h"
#include "engine/util/Matrix4x4.h"
#include "engine/util/Rectangle.h"
#include "engine/util/Vector2.h"

namespace tarvel2d {

class IDrawer;

// Four textured corners a sprite refreshes and appends to the batcher.
class IQuad {
public:
    virtual ~IQuad() = default;

    // anchor: pixels from the quad's top-left corner; size: the quad's size in pixels.
    virtual void RefreshTransformation(const Matrix4x4& matrix, Vector2 anchor, Vector2 size) = 0;
    // rect: texture pixels; textureSize: the texture's size in pixels.
    virtual void RefreshTextureRect(const Rectangle& rect, Vector2 textureSize) = 0;
    virtual void RefreshColor(Color color) = 0;
    virtual void Draw(IDrawer& drawer) = 0;
};

} // namespace tarvel2d
