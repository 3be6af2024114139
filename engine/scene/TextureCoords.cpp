/*
 * Turns a pixel rectangle into texture coordinates by shrinking it by the inset on every side and
 * dividing by the texture's size.
 */
#include "engine/scene/TextureCoords.h"

#include "engine/graphics/ITexture.h"

namespace tarvel2d {

void TextureCoords::Refresh(const ITexture& texture, const Rectangle& rect, Vector2 inset) {
    const auto w = static_cast<float>(texture.Width());
    const auto h = static_cast<float>(texture.Height());
    // On a texture 256 pixels wide, X 64 and Width 32 with inset 1 give origin 65/256 and width
    // 30/256.
    Origin = {(static_cast<float>(rect.X) + inset.X) / w, (static_cast<float>(rect.Y) + inset.Y) / h};
    Size = {(static_cast<float>(rect.Width) - 2.0f * inset.X) / w,
            (static_cast<float>(rect.Height) - 2.0f * inset.Y) / h};
}

} // namespace tarvel2d
