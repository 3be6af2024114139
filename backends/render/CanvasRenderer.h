#pragma once

#include "backends/canvas/Canvas.h"
#include "backends/canvas/RuntimeEffect.h"
#include "backends/render/CanvasFontFace.h"
#include "backends/render/CanvasTexture.h"

#include "engine/graphics/IRenderer.h"
#include "engine/util/ConcurrentDelayedActions.h"
#include "engine/util/WorkerPool.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumbrix {

// The engine's renderer on the canvas: indexed triangle lists become vertex meshes (an image
// shader for textured draws, a small runtime shader for plain primitives), alpha masks become a
// clip plus a layer, and text is drawn with canvas fonts. It draws on whatever canvas the shell
// hands it each frame.
class CanvasRenderer : public tarvel2d::IRenderer {
public:
    struct VertexBuffers {
        std::vector<canvas::Point> Positions;
        std::vector<canvas::Point> TextureCoordinates;
        std::vector<uint32_t> Colors; // ARGB
    };

    struct AlphaMask {
        std::vector<tarvel2d::Vertex> Quad;
        tarvel2d::ITexture* Texture = nullptr;
        tarvel2d::Matrix4x4 Transform;
        bool Suppressed = false;
        bool Waiting = false; // suppressed for an image still to come, not one that failed
    };

    static constexpr const char* PrimitiveShaderSource =
        "uniform float opacity;vec4 main(vec2 p) { float a = p.x * opacity; float k = opacity * a; "
        "return vec4(k, k, k, a); }";
    // Distinct vertex and index counts whose arrays are kept for reuse.
    static constexpr size_t CacheLimit = 64;

    CanvasRenderer();
    ~CanvasRenderer() override;

    // The effect plain primitives are drawn with, in its GL, CPU and Vulkan forms.
    static std::shared_ptr<const canvas::RuntimeEffect> MakePrimitiveEffect();

    // Time a frame may spend uploading images made since their canvas last saw them.
    static constexpr double PreloadBudgetMs = 6.0;
    // Threads that decode image files, at most.
    static constexpr int DecodeThreads = 2;
    // Decoded pixels that may wait for their upload before the workers pause.
    static constexpr std::ptrdiff_t MaxBacklogBytes = std::ptrdiff_t{96} << 20;

    // The canvas and the logical size the engine draws in, for this frame; the canvas stays the
    // caller's. Takes the images the workers decoded and uploads images not yet drawn, within the
    // preload budget (at least one a frame), so a screen that builds its scenes at once does not
    // upload each on its first draw.
    void SetTarget(canvas::Canvas* canvas, int width, int height);
    size_t PendingUploads() const { return pending_.size(); }
    // Waits for every image being decoded and uploads all that wait, whatever the budget: for runs
    // that must draw whole frames (tests, shots, probes). Needs a target.
    void FinishImages();
    // Draws passed over since the last SetTarget because their image was not decoded or uploaded
    // yet: such a frame is not the whole picture. An image that failed never comes, so its draws
    // are not counted.
    int MissedDraws() const { return missedDraws_; }
    // Image files read and not yet decoded.
    size_t Decoding() const { return decoding_; }

    // Starts decoding on the workers; the texture knows its size from the header at once and draws
    // nothing until its image has arrived and is uploaded. A stream without a known image header
    // fails at once; a file whose pixels are bad is logged, named once, and draws nothing.
    std::shared_ptr<tarvel2d::ITexture> CreateTexture(std::istream& stream) override;
    // Decoded at its first draw.
    std::shared_ptr<tarvel2d::ITexture> CreateTextureOnDemand(std::istream& stream) override;
    // Refuses a size the request's bound does not admit before anything is decoded; a file whose
    // pixels are bad is replaced by the request's fallback when it has one, with one warning.
    std::shared_ptr<tarvel2d::ITexture> CreateRequestedTexture(std::istream& stream,
                                                               const tarvel2d::TextureRequest& request) override;
    // A texture that has failed already: it draws nothing and is no missed draw.
    std::shared_ptr<tarvel2d::ITexture> CreateMissingTexture(int width, int height) override;
    // None while every draw finishes the images first (SetFinishesImages).
    size_t PendingImages() const override { return finishes_ ? 0 : decoding_ + pending_.size(); }
    // The shell finishes the images before every draw (runs driven by options).
    void SetFinishesImages(bool finishes) { finishes_ = finishes; }
    std::shared_ptr<tarvel2d::IFontFace> CreateFontFace(std::istream& stream, int faceIndex) override;
    void DrawTriangles(std::span<const tarvel2d::Vertex> vertices, int vertexCount,
                       std::span<const uint16_t> indices, int indexCount,
                       const tarvel2d::Matrix4x4& transform, const tarvel2d::DrawState& state) override;
    void BeginAlphaMask(std::span<const tarvel2d::Vertex> quad, tarvel2d::ITexture* texture,
                        const tarvel2d::Matrix4x4& transform) override;
    void EndAlphaMask() override;
    void DrawText(tarvel2d::IFontFace& face, const std::string& text, float size,
                  const tarvel2d::Matrix4x4& transform, tarvel2d::Color color) override;
    void Dispose() override;

    // Clip space (−1..1, y up) to target pixels (y down).
    canvas::Affine ToPixels(const tarvel2d::Matrix4x4& transform) const;
    std::shared_ptr<VertexBuffers> VertexBuffersFor(int count);
    std::shared_ptr<std::vector<uint16_t>> IndexBufferFor(int count);
    // Whether the triple at start has three finite positions among the first vertexCount.
    static bool IsFinite(const std::vector<canvas::Point>& positions, int vertexCount,
                         std::span<const uint16_t> indices, int start);
    // The ARGB colour a textured vertex is drawn with.
    static uint32_t TexturedVertexColor(tarvel2d::Color color, tarvel2d::ColorMode mode, bool premultiply,
                                        float opacity);
    std::shared_ptr<const canvas::Shader> PrimitiveShader(float opacity);
    // Whether every pixel the draw covers comes out fully opaque: opaque vertex colours at full
    // opacity and, for a textured draw, only opaque texels under the sampled area.
    static bool DrawsOpaque(std::span<const tarvel2d::Vertex> vertices, int vertexCount,
                            const VertexBuffers& buffers, const CanvasTexture* texture,
                            tarvel2d::SamplerMode sampler, float opacity);

    // Shrinks each textured quad of the mesh (four vertices of its own, two triangles, an upright
    // image rectangle drawn as a parallelogram in one colour) to the part of its image that is not
    // transparent black, with a texel to spare for the bilinear neighbours; a quad with nothing
    // to show shrinks to nothing. What is cut away would have added nothing under source-over or
    // plus, and the rasteriser no longer spends its time on it. Returns the quads shrunk.
    static int TrimTransparentMargins(VertexBuffers& buffers, std::span<const uint16_t> indices, int vertexCount,
                                      const canvas::Image& image);

    size_t CachedVertexCounts() const { return vertexCache_.size(); }
    size_t CachedIndexCounts() const { return indexCache_.size(); }
    size_t OpenMasks() const { return masks_.size(); }
    uint64_t Id() const { return id_; }

private:
    void ThrowIfDisposed() const;
    void RequireTarget() const;
    // Hands the workers' results to their textures.
    void TakeDecoded();
    void AddBacklog(std::ptrdiff_t bytes);
    void UploadFront();
    void StopWorkers();
    void Upload(const canvas::Image& image);
    // Whether the texture can be drawn on the target this frame: its image is there and uploaded,
    // or uploaded now while the frame's upload budget lasts.
    bool Drawable(CanvasTexture& texture);
    std::shared_ptr<CanvasTexture> MakeTexture(std::istream& stream, const tarvel2d::TextureRequest& request);
    // The file a texture is decoded from and another of its picture, read when the first one's
    // pixels are bad (none when Open is empty). Replaced says what was wrong with the file this one
    // stands in for, when it does.
    struct Fallback {
        std::function<std::unique_ptr<std::istream>()> Open;
        std::string File;
        std::string Other;
        std::string Replaced;
    };
    // Queues the file's decode for the workers; the result reaches the texture on the main thread.
    void StartDecode(const std::shared_ptr<const std::vector<uint8_t>>& bytes,
                     const std::weak_ptr<CanvasTexture>& weak, Fallback fallback = {});
    // On the main thread, for a texture whose file's pixels were bad (problem says why, naming the
    // file): decodes its fallback in its place; false when there is none or it cannot be read too,
    // which problem then adds.
    bool DecodeFallback(const std::weak_ptr<CanvasTexture>& weak, const Fallback& fallback, std::string& problem);

    uint64_t id_;
    bool disposed_ = false;
    std::shared_ptr<const canvas::RuntimeEffect> primitiveEffect_;
    std::shared_ptr<const canvas::Shader> primitiveShader_;
    float primitiveOpacity_ = 0.0f;
    canvas::Paint meshPaint_;
    canvas::Paint textPaint_;
    std::unordered_map<int, std::shared_ptr<VertexBuffers>> vertexCache_;
    std::unordered_map<int, std::shared_ptr<std::vector<uint16_t>>> indexCache_;
    canvas::Canvas* canvas_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<AlphaMask> masks_;
    // Images decoded and not yet preloaded, oldest first, with their pixels' size.
    struct Pending {
        std::weak_ptr<const canvas::Image> Image;
        size_t Bytes = 0;
    };
    std::deque<Pending> pending_;
    bool maskPass_ = false;
    // Masks opened over a texture that cannot be drawn yet: everything inside them is passed over.
    int suppressed_ = 0;
    int waitingMasks_ = 0;
    int missedDraws_ = 0;
    bool finishes_ = false;
    size_t decoding_ = 0;
    double uploadMs_ = 0.0; // spent uploading in this frame
    int uploadsThisFrame_ = 0;
    // Decoded images come back through this queue, drained on the main thread; the workers are
    // declared after it, so they are stopped before it goes.
    tarvel2d::ConcurrentDelayedActions decoded_;
    std::mutex backlogMutex_;
    std::condition_variable backlogChanged_;
    std::ptrdiff_t backlogBytes_ = 0; // decoded pixels not yet uploaded or dropped
    bool stopping_ = false;
    std::unique_ptr<tarvel2d::WorkerPool> workers_;
};

} // namespace lumbrix
