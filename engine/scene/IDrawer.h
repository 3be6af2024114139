#pragma once

#include "engine/graphics/ITexture.h"
#include "engine/scene/SpriteBatchProperties.h"

namespace tarvel2d {

class IRenderer;
class SimpleSpriteBatch;

// The sprite batcher as nodes see it. A sprite node draws itself by BeginBatch with its texture
// and key, then StartDraw, then appends its quad to Batch().
class IDrawer {
public:
    virtual ~IDrawer() = default;

    // Announces the texture and key of the quads that follow; a change flushes at the next StartDraw.
    virtual void BeginBatch(ITexture* texture, SpriteBatchProperties properties) = 0;
    // Makes sure a batch for the announced texture and key is open.
    virtual void StartDraw() = 0;
    // Flushes the open batch to the renderer.
    virtual void EndDraw() = 0;
    virtual void IncreaseNodesDrawnCount() = 0;

    // The open batch's buffers, which quads are appended to after StartDraw.
    virtual SimpleSpriteBatch& Batch() = 0;
    // The renderer batches are flushed to; nodes that draw otherwise use it after EndDraw.
    virtual IRenderer& Renderer() = 0;
};

} // namespace tarvel2d
