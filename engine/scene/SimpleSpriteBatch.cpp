/*
 * Allocates a batch's vertex and index buffers. Each batch begins by zeroing the counts and
 * recording the texture, screen size and properties.
 */
#include "engine/scene/SimpleSpriteBatch.h"

#include "engine/util/Exceptions.h"

namespace tarvel2d {

SimpleSpriteBatch::SimpleSpriteBatch(int capacity)
    : Vertices(static_cast<size_t>(capacity) * 4), Indices(static_cast<size_t>(capacity) * 6) {}

void SimpleSpriteBatch::Begin(ITexture* texture, Vector2 screenSize, SpriteBatchProperties properties) {
    ScreenSize = screenSize;
    Texture = texture;
    VertexCount = 0;
    IndexCount = 0;
    Properties = properties;
    if (texture != nullptr && texture->IsDisposed()) {
        throw ObjectDisposedException(texture->Name(), "Texture is disposed.");
    }
}

} // namespace tarvel2d
