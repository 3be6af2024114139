#pragma once

#include "platform/canvas/Geometry.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Paint.h"
#include "platform/canvas/Typeface.h"
#include "platform/canvas/Vertices.h"
#include "platform/canvas/raster/MeshRaster.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace lumbrix::canvas {

// The canvas drawn on the CPU into premultiplied RGBA pixels: the GL canvas's matrix, clip (a pixel
// rectangle and convex paths), nested save layers, meshes, rectangles, text and kept backdrop, with
// the same pictures (MeshRaster). Images are drawn from their pixels, which must stay.
class RasterCanvas {
public:
    struct Stats {
        uint64_t Clears = 0;
        uint64_t Draws = 0;
        uint64_t Replacing = 0;
    };

    RasterCanvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // A new target size; only between frames (no save open).
    void Resize(int width, int height);
    Stats GetStats() const { return stats_; }

    void Clear(uint32_t argb);

    int Save();
    int SaveLayer(const Rect* bounds = nullptr);
    void Restore();
    int SaveCount() const { return static_cast<int>(states_.size()); }

    void Translate(float dx, float dy) { Concat(Affine::Translate(dx, dy)); }
    void Scale(float sx, float sy) { Concat(Affine::Scale(sx, sy)); }
    void Concat(const Affine& matrix) { states_.back().Matrix = states_.back().Matrix * matrix; }
    void SetMatrix(const Affine& matrix) { states_.back().Matrix = matrix; }
    void ResetMatrix() { SetMatrix({}); }
    const Affine& Matrix() const { return states_.back().Matrix; }

    void ClipRect(const Rect& rect);
    void ClipConvexPath(std::span<const Point> polygon);
    IRect ClipBounds() const { return states_.back().Clip; }

    void DrawVertices(const Vertices& vertices, const Paint& paint);
    void DrawRect(const Rect& rect, const Paint& paint);
    void DrawText(const std::string& text, float x, float y, const Font& font, const Paint& paint);

    // Images are drawn from their pixels: nothing to upload.
    void Preload(const Image&) {}
    bool IsUploaded(const Image&) const { return true; }

    void BeginBackdrop();
    void EndBackdrop();
    bool DrawBackdrop();
    void DropBackdrop() { backdropKept_ = false; }
    bool DrawingBackdrop() const { return drawingBackdrop_; }

    void Flush() {}
    void Finish() {}
    std::vector<uint8_t> ReadPixels() const { return target_.Pixels(); }

private:
    struct State {
        Affine Matrix;
        IRect Clip;
        size_t Paths = 0; // clip paths in force
        int Layer = 0;    // 0: the target (or the backdrop while it is drawn), n: the layer at depth n
        bool OpensLayer = false;
        IRect LayerBounds;
    };

    State BaseState() const {
        State state;
        state.Clip = {0, 0, width_, height_};
        return state;
    }
    MeshRaster& Target(int layer);
    std::span<const std::vector<Point>> PathsOf(const State& state) const {
        return std::span(paths_).first(state.Paths);
    }
    std::shared_ptr<const Image> Glyph(const Typeface& typeface, float size, uint32_t glyph, int& left, int& top);

    int width_;
    int height_;
    MeshRaster target_;
    MeshRaster backdrop_;
    IRect backdropArea_;
    bool backdropKept_ = false;
    bool drawingBackdrop_ = false;
    std::vector<std::unique_ptr<MeshRaster>> layers_; // index depth − 1, kept for reuse
    std::vector<State> states_;
    std::vector<std::vector<Point>> paths_; // device polygons of the clip, oldest first
    // Rendered glyphs as coverage images with a clear border of one texel, and their placing.
    struct GlyphImage {
        std::shared_ptr<const Image> Picture;
        int Left = 0;
        int Top = 0;
    };
    std::map<std::tuple<uint64_t, float, uint32_t>, GlyphImage> glyphs_;
    Stats stats_;
};

} // namespace lumbrix::canvas
