#pragma once

#include "engine/graphics/ITexture.h"
#include "engine/graphics/Vertex.h"
#include "engine/scene/SpriteBatchProperties.h"
#include "engine/util/Vector2.h"

#include <cstdint>
#include <vector>

namespace tarvel2d {

// The buffers of one sprite batch. They only grow (by doubling) and keep their size afterwards.
class SimpleSpriteBatch {
public:
    static constexpr int DefaultCapacity = 2048;

    explicit SimpleSpriteBatch(int capacity = DefaultCapacity);

    // Resets the counts for a new batch; a disposed texture fails with ObjectDisposedException.
    void Begin(ITexture* texture, Vector2 screenSize, SpriteBatchProperties properties);

    std::vector<Vertex> Vertices;
    std::vector<uint16_t> Indices;
    ITexture* Texture = nullptr;
    int VertexCount = 0;
    int IndexCount = 0;
    SpriteBatchProperties Properties;
    Vector2 ScreenSize;
};

} // namespace tarvel2d
