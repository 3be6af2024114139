/*
 * Collects consecutive quads into one SimpleSpriteBatch and sends each batch to the renderer as
 * one DrawTriangles call. BeginBatch only records the texture and key and marks a change as
 * pending. StartDraw flushes the open batch when a change is pending or the batch is full, then
 * opens a new one. EndDraw draws whatever vertices are buffered and counts the batch. The batch
 * buffer is created on first use and reused after that.
 */
#include "engine/scene/BatchSelector.h"

#include "engine/graphics/DrawState.h"
#include "engine/graphics/IRenderer.h"
#include "engine/scene/MatrixCache.h"

namespace tarvel2d {

BatchSelector::BatchSelector(std::function<IRenderer&()> renderer, SpriteBatchProperties defaults)
    : renderer_(std::move(renderer)), properties_(defaults) {}

void BatchSelector::BeginBatch(ITexture* texture, SpriteBatchProperties properties) {
    // Textures are compared by pointer, so two different texture objects with the same pixels
    // still start separate batches.
    if (texture != texture_ || properties != properties_) {
        changePending_ = true;
        texture_ = texture;
        properties_ = properties;
    }
}

void BatchSelector::StartDraw() {
    if (changePending_) {
        EndDraw();
        changePending_ = false;
    }
    if (isDrawing_) {
        // The limit is 16,384 quads × 4 = 65,536 vertices. A batch holding 65,532 vertices still
        // takes one more quad; a batch holding 65,536 is flushed first.
        if (batch_->VertexCount < MaxQuadsPerBatch * 4) {
            return;
        }
        // One more quad would need vertex indices past 16 bits.
        EndDraw();
    }
    isDrawing_ = true;
    // Begin takes the key and screen size in force now, so a later BeginBatch change only affects
    // the next batch.
    Batch().Begin(texture_, screenSize_, properties_);
}

void BatchSelector::EndDraw() {
    if (!isDrawing_) {
        return;
    }
    SimpleSpriteBatch& batch = *batch_;
    if (batch.VertexCount > 0) {
        const DrawState state{batch.Texture, batch.Properties.BlendMode, batch.Properties.SamplerMode,
                              ColorMode::Sprite, 1.0f};
        renderer_().DrawTriangles(batch.Vertices, batch.VertexCount, batch.Indices, batch.IndexCount,
                                  MatrixCache::GetScreenMatrix(batch.ScreenSize), state);
        if (flushCounter_) {
            flushCounter_(batch.IndexCount / 3);
        }
    }
    isDrawing_ = false;
    ++drawCalls_;
    // This runs for every batch that was open, so a batch that never got a vertex still counts as
    // a draw call.
    triangles_ += batch.IndexCount / 3;
}

SimpleSpriteBatch& BatchSelector::Batch() {
    if (!batch_) {
        batch_ = std::make_unique<SimpleSpriteBatch>(SimpleSpriteBatch::DefaultCapacity);
    }
    return *batch_;
}

} // namespace tarvel2d
