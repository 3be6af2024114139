#pragma once

#include "backends/canvas/Canvas.h"
#include "backends/canvas/Geometry.h"
#include "backends/canvas/GlyphAtlas.h"
#include "backends/canvas/Image.h"
#include "backends/canvas/GlFunctions.h"
#include "backends/canvas/Paint.h"
#include "backends/canvas/ShaderPrograms.h"
#include "backends/canvas/Typeface.h"
#include "backends/canvas/Vertices.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumbrix::canvas {

// The canvas over one GL context's framebuffer, its clip paths kept in the stencil. The context
// must be current whenever the canvas is used.
class GlCanvas : public Canvas {
public:
    // framebuffer: the GL framebuffer to draw into (0: the default one); it needs an 8-bit stencil.
    GlCanvas(const GlFunctions& gl, int width, int height, GLuint framebuffer = 0);
    ~GlCanvas() override;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    const GlFunctions& Gl() const { return gl_; }
    // Programs, uploaded images and the glyph atlas stay; layers follow the new size when next used.
    void Resize(int width, int height) override;
    Stats GetStats() const override;

    void Clear(uint32_t argb) override;
    void ClipConvexPath(std::span<const Point> polygon) override;

    void DrawVertices(const Vertices& vertices, const Paint& paint) override;
    void DrawRect(const Rect& rect, const Paint& paint) override;
    void DrawText(const std::string& text, float x, float y, const Font& font, const Paint& paint) override;

    void Preload(const Image& image) override;
    bool IsUploaded(const Image& image) const override { return uploads_.contains(image.Id()); }


    // Issues the queued GL work; Finish waits for it.
    void Flush() override;
    void Finish() override;
    std::vector<uint8_t> ReadPixels() override;

protected:
    void DrawToBackdrop(bool drawing) override;
    void PutBackdrop(const IRect& area, const State& state) override;
    void OpenLayer(const State& opened) override;
    void Restored(const State& popped, const State& parent) override;

private:
    struct LayerTarget {
        GLuint Framebuffer = 0, Texture = 0, Stencil = 0;
        int Width = 0, Height = 0;
    };
    struct GpuVertex {
        float X, Y, U, V;
        uint8_t R, G, B, A;
    };
    struct Upload {
        GLuint Texture = 0;
        std::weak_ptr<void> Token;
        GLint WrapS = 0, WrapT = 0, Filter = 0;
    };

    void BindTarget(int layer);
    void ApplyClip(const State& state, const IRect& clip);
    void ApplyBlend(BlendMode mode);
    // The area of a target-sized texture (a layer, the kept backdrop) put on the state's target.
    void DrawTexturePixels(GLuint texture, int width, int height, const IRect& area, const State& state,
                           BlendMode mode);
    void Submit(std::span<const GpuVertex> vertices, std::span<const uint16_t> indices, const Shader* shader,
                BlendMode mode, const Affine& matrix, bool untinted = false);
    void Issue(std::span<const GpuVertex> vertices, std::span<const uint16_t> indices, const Shader* shader,
               const Affine& matrix, bool untinted = false);
    void Fill(GLenum target, size_t& capacity, const void* data, size_t bytes);
    void StencilPath(std::span<const Point> devicePolygon, int reference, GLenum op);
    GLuint TextureFor(const Shader& imageShader);
    Upload& UploadOf(const Image& image);
    void ReleaseDeadUploads();
    LayerTarget& LayerAt(int depth);
    void Fit(LayerTarget& target);

    GlFunctions gl_;
    int width_;
    int height_;
    GLuint framebuffer_;
    GLuint base_; // where the target's draws go: framebuffer_, or the backdrop while it is drawn
    LayerTarget backdrop_;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    size_t vertexCapacity_ = 0;
    size_t indexCapacity_ = 0;
    std::unique_ptr<ShaderPrograms> programs_;
    std::unique_ptr<GlyphAtlas> atlas_;
    std::vector<std::vector<Point>> paths_; // device polygons of the clip, oldest first
    std::vector<LayerTarget> layers_;       // index depth − 1, kept for reuse
    std::unordered_map<uint64_t, Upload> uploads_;
    std::vector<GpuVertex> scratch_;
    std::vector<uint16_t> scratchIndices_;
    std::vector<GlyphAtlas::Placed> placed_;
    int uploadsSinceSweep_ = 0;
    Stats stats_;
};

} // namespace lumbrix::canvas
