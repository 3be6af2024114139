#pragma once

#include "platform/canvas/Geometry.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/GlFunctions.h"
#include "platform/canvas/Paint.h"
#include "platform/canvas/ShaderPrograms.h"
#include "platform/canvas/Typeface.h"
#include "platform/canvas/Vertices.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumbrix::canvas {

class GlyphAtlas;

// A 2D canvas over one GL context's framebuffer: a matrix, a clip (a pixel rectangle and any
// number of convex paths kept in the stencil), nested save layers, and draws of vertex meshes,
// rectangles and text with premultiplied blending. Coordinates are pixels from the top-left,
// y down. The context must be current whenever the canvas is used.
class Canvas {
public:
    // framebuffer: the GL framebuffer to draw into (0: the default one); it needs an 8-bit stencil.
    Canvas(const GlFunctions& gl, int width, int height, GLuint framebuffer = 0);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // What the canvas has done so far; tests and benchmarks read it.
    struct Stats {
        size_t ProgramsBuilt = 0; // GL programs compiled and linked
        uint64_t Clears = 0;      // Clear calls that reached the target
        uint64_t Draws = 0;       // GL draw calls of meshes, rectangles and text
        uint64_t Uploads = 0;     // images uploaded as textures
        uint64_t Replacing = 0;   // mesh and rectangle draws that replaced instead of blending
    };

    int Width() const { return width_; }
    int Height() const { return height_; }
    const GlFunctions& Gl() const { return gl_; }
    // A new target size; only between frames (no save open). Programs, uploaded images and the
    // glyph atlas stay; layers follow the new size when next used.
    void Resize(int width, int height);
    Stats GetStats() const;

    // Fills everything inside the clip with the ARGB colour, replacing what was there.
    void Clear(uint32_t argb);

    int Save();
    // Like Save, and draws go to an offscreen layer (bounded by bounds, in local units, when
    // given) that the matching Restore composites source-over under the clip in force before it.
    int SaveLayer(const Rect* bounds = nullptr);
    void Restore();
    int SaveCount() const { return static_cast<int>(states_.size()); }

    void Translate(float dx, float dy);
    void Scale(float sx, float sy);
    void Concat(const Affine& matrix);
    void SetMatrix(const Affine& matrix);
    void ResetMatrix() { SetMatrix({}); }
    const Affine& Matrix() const { return states_.back().Matrix; }

    // Intersects the clip with the rectangle (not anti-aliased; edges round to whole pixels).
    void ClipRect(const Rect& rect);
    // Intersects the clip with a convex polygon (not anti-aliased).
    void ClipConvexPath(std::span<const Point> polygon);
    // The clip's pixel rectangle (the paths may cut it further).
    IRect ClipBounds() const { return states_.back().Clip; }

    // The mesh's colours times the paint's shader (or the colours alone without one), blended
    // with the paint's mode. Without colours the paint's colour is used.
    void DrawVertices(const Vertices& vertices, const Paint& paint);
    void DrawRect(const Rect& rect, const Paint& paint);
    // One line of UTF-8 text, its baseline starting at (x, y), in the paint's colour.
    void DrawText(const std::string& text, float x, float y, const Font& font, const Paint& paint);

    // Uploads the image now, ahead of its first draw (which would otherwise upload it). An image
    // that can read its pixels again releases them once they are uploaded; one whose pixels were
    // released reads them again first.
    void Preload(const Image& image);
    bool IsUploaded(const Image& image) const { return uploads_.contains(image.Id()); }

    // A copy of the target's pixels kept between frames, for frames that begin with the same draws
    // as the last: from BeginBackdrop the target's draws go to the copy instead; EndBackdrop keeps
    // the copy's pixels inside the clip then in force and puts them on the target. DrawBackdrop puts
    // the kept pixels on the target again, in one replacing copy; false when none is kept (a resize
    // or DropBackdrop forgets them).
    void BeginBackdrop();
    void EndBackdrop();
    bool DrawBackdrop();
    void DropBackdrop() { backdropKept_ = false; }
    bool DrawingBackdrop() const { return base_ != framebuffer_; }

    // Issues the queued GL work; Finish waits for it.
    void Flush();
    void Finish();
    // The whole target as RGBA 8888 premultiplied, top row first (width·height·4 bytes).
    std::vector<uint8_t> ReadPixels();

private:
    struct State {
        Affine Matrix;
        IRect Clip;
        int Paths = 0; // clip paths in force
        int Layer = 0; // 0: the target, n: the layer at depth n
        bool OpensLayer = false;
        IRect LayerBounds;
    };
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

    State MakeBaseState() const {
        State state;
        state.Clip = {0, 0, width_, height_};
        return state;
    }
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
    IRect backdropArea_;
    bool backdropKept_ = false;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    size_t vertexCapacity_ = 0;
    size_t indexCapacity_ = 0;
    std::unique_ptr<ShaderPrograms> programs_;
    std::unique_ptr<GlyphAtlas> atlas_;
    std::vector<State> states_;
    std::vector<std::vector<Point>> paths_; // device polygons of the clip, oldest first
    std::vector<LayerTarget> layers_;       // index depth − 1, kept for reuse
    std::unordered_map<uint64_t, Upload> uploads_;
    std::vector<GpuVertex> scratch_;
    std::vector<uint16_t> scratchIndices_;
    int uploadsSinceSweep_ = 0;
    Stats stats_;
};

} // namespace lumbrix::canvas
