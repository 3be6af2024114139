#pragma once

#include "engine/scene/IDrawer.h"
#include "engine/scene/SimpleSpriteBatch.h"

#include <functional>
#include <memory>

namespace tarvel2d {

// The engine's sprite batcher: consecutive quads with the same texture object and key share one
// DrawTriangles call.
class BatchSelector : public IDrawer {
public:
    // renderer: where batches go (the game's controller's renderer). defaults: the game's default key.
    explicit BatchSelector(std::function<IRenderer&()> renderer, SpriteBatchProperties defaults = {});

    void BeginBatch(ITexture* texture, SpriteBatchProperties properties) override;
    void StartDraw() override;
    void EndDraw() override;
    void IncreaseNodesDrawnCount() override { ++nodesDrawn_; }
    SimpleSpriteBatch& Batch() override;
    IRenderer& Renderer() override { return renderer_(); }

    ITexture* Texture() const { return texture_; }
    SpriteBatchProperties Properties() const { return properties_; }
    bool IsDrawing() const { return isDrawing_; }
    bool ChangePending() const { return changePending_; }

    int DrawCalls() const { return drawCalls_; }
    int Triangles() const { return triangles_; }
    int NodesDrawn() const { return nodesDrawn_; }
    // The root resets the counts at the start of every frame.
    void ResetCounts() {
        drawCalls_ = 0;
        triangles_ = 0;
    }

    Vector2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(Vector2 size) { screenSize_ = size; }

    // Called with the triangle count of each batch actually drawn (the game's frame counter).
    void SetFlushCounter(std::function<void(int triangles)> counter) { flushCounter_ = std::move(counter); }

    // 16-bit indices address at most 65,536 vertices; a full batch is flushed before it overflows.
    static constexpr int MaxQuadsPerBatch = 16384;

private:
    std::function<IRenderer&()> renderer_;
    std::function<void(int)> flushCounter_;
    ITexture* texture_ = nullptr;
    std::unique_ptr<SimpleSpriteBatch> batch_;
    int drawCalls_ = 0;
    int triangles_ = 0;
    int nodesDrawn_ = 0;
    bool isDrawing_ = false;
    bool changePending_ = true;
    SpriteBatchProperties properties_;
    Vector2 screenSize_;
};

} // namespace tarvel2d
