#pragma once

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Geometry.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Paint.h"
#include "platform/canvas/TileRegion.h"
#include "platform/canvas/Typeface.h"
#include "platform/canvas/Vertices.h"
#include "platform/canvas/raster/MeshRaster.h"

#include "engine/util/WorkerPool.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace lumbrix::canvas {

// The canvas drawn on the CPU into premultiplied RGBA pixels, with the GL canvas's pictures
// (MeshRaster). Images are drawn from their pixels, which must stay until the frame is flushed.
// A frame's clears, draws and composites are kept until the pixels are asked for (Flush, Pixels):
// every one of them touches only its own rows, so the cores then take strips of rows and draw the
// whole list in each, without waiting for one another between draws. Each draw's triangles are
// mapped once a flush and handed only to the strips they reach.
class RasterCanvas : public Canvas {
public:
    RasterCanvas(int width, int height);

    // The frame is drawn by this many threads (1: the caller's only).
    void SetBands(int bands);
    // Until set again, what is drawn reaches only the region's pixels (null: all); the rest keeps
    // the last frame's picture. The region must outlive its use and match the canvas's size. The
    // kept backdrop is drawn in full regardless.
    void SetRegion(const TileRegion* region);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void Resize(int width, int height) override;
    Stats GetStats() const override { return stats_; }

    void Clear(uint32_t argb) override;
    void ClipConvexPath(std::span<const Point> polygon) override;

    void DrawVertices(const Vertices& vertices, const Paint& paint) override;
    void DrawOwnedVertices(std::shared_ptr<const Vertices> vertices, const Paint& paint) override {
        DrawMesh(std::move(vertices), paint);
    }
    void DrawRect(const Rect& rect, const Paint& paint) override;
    void DrawText(const std::string& text, float x, float y, const Font& font, const Paint& paint) override;

    // Images are drawn from their pixels: released ones are read again.
    void Preload(const Image& image) override { image.RestorePixels(); }
    bool IsUploaded(const Image& image) const override { return image.HasPixels(); }


    // Draws what the frame has kept.
    void Flush() override { Flush({}); }
    // The same, handing each strip of rows to drawn once it is drawn, with the pixels, on the thread
    // that drew it (a device converts them for the window there, in parallel too); called even
    // when nothing was kept.
    using RowsDrawn = std::function<void(const IRect& rows, const std::vector<uint8_t>& pixels)>;
    void Flush(const RowsDrawn& drawn);
    void Finish() override { Flush(); }
    std::vector<uint8_t> ReadPixels() override { return Pixels(); }
    // The target's pixels in place (RGBA 8888 premultiplied, top row first), the frame drawn.
    const std::vector<uint8_t>& Pixels() {
        Flush();
        return target_.Pixels();
    }

protected:
    void DrawToBackdrop(bool) override {}
    void PutBackdrop(const IRect& area, const State& state) override;
    void OpenLayer(const State& opened) override;
    void Restored(const State& popped, const State& parent) override;

private:
    // A clear, draw or composite kept for the flush, with copies of what the caller may change.
    struct Op {
        enum class Kind { Clear, Draw, Composite } Type = Kind::Clear;
        MeshRaster* Target = nullptr;
        const MeshRaster* Source = nullptr;
        uint32_t Argb = 0;
        IRect Area;
        BlendMode Mode = BlendMode::SrcOver;
        std::shared_ptr<const Vertices> Mesh;
        Paint Drawn;
        Affine Matrix;
        std::vector<std::vector<Point>> Paths;
    };
    void DrawMesh(std::shared_ptr<const Vertices> mesh, const Paint& paint);
    void Keep(Op op, const State& state);
    // triangles: the draw's triangles that may reach the rows (null: all of them).
    void Run(const Op& op, const IRect& rows, const std::vector<uint32_t>* triangles) const;
    // Divides the rows into strips of about equal work and lists, for every draw of many
    // triangles, those that may reach each strip: each triangle is mapped once a flush, not once a strip.
    void Bin(int strips);

    MeshRaster& Target(int layer);
    std::span<const std::vector<Point>> PathsOf(const State& state) const {
        return std::span(paths_).first(static_cast<size_t>(state.Paths));
    }
    std::shared_ptr<const Image> Glyph(const Typeface& typeface, float size, uint32_t glyph, int& left, int& top);

    int width_;
    int height_;
    MeshRaster target_;
    MeshRaster backdrop_;
    std::vector<std::unique_ptr<MeshRaster>> layers_; // index depth − 1, kept for reuse
    std::vector<std::vector<Point>> paths_; // device polygons of the clip, oldest first
    // Rendered glyphs as coverage images with a clear border of one texel, and their placing.
    struct GlyphImage {
        std::shared_ptr<const Image> Picture;
        int Left = 0;
        int Top = 0;
    };
    std::map<std::tuple<uint64_t, float, uint32_t>, GlyphImage> glyphs_;
    Stats stats_;
    int bands_ = 1;
    std::unique_ptr<tarvel2d::WorkerPool> workers_;
    std::vector<Op> ops_;
    const TileRegion* region_ = nullptr;
    // Made by Bin for a flush: the strips' first rows (and the last row's end), and per op the
    // triangles of each strip (empty for ops drawn whole in every strip).
    std::vector<int> stripTops_;
    std::vector<std::vector<std::vector<uint32_t>>> bins_;
    std::vector<std::vector<float>> bounds_; // per op, each triangle's top and bottom
    std::vector<double> rowWork_;
};

} // namespace lumbrix::canvas
