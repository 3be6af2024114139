#pragma once

#include "backends/canvas/Canvas.h"
#include "backends/canvas/Geometry.h"
#include "backends/canvas/Image.h"
#include "backends/canvas/Paint.h"
#include "backends/canvas/TileRegion.h"
#include "backends/canvas/Typeface.h"
#include "backends/canvas/Vertices.h"
#include "backends/canvas/raster/MeshRaster.h"
#include "backends/canvas/raster/ScaledLayers.h"

#include "engine/util/WorkerPool.h"

#include <atomic>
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
//
// A frame may also be left drawing (Start) while the caller goes on with the next one's work: the
// canvas's threads take the strips, and the caller's thread joins them at the first thing that
// touches the canvas again (Settle), so what it keeps next never meets the pixels being drawn.
class RasterCanvas : public Canvas {
public:
    RasterCanvas(int width, int height);
    ~RasterCanvas() override;
    RasterCanvas(const RasterCanvas&) = delete;
    RasterCanvas& operator=(const RasterCanvas&) = delete;

    // The frame is drawn by this many threads (1: the caller's only).
    void SetBands(int bands);
    // Until set again, what is drawn reaches only the region's pixels (null: all); the rest keeps
    // the last frame's picture. The region is copied and must match the canvas's size. The kept
    // backdrop is drawn in full regardless.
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
    // Starts drawing what the frame has kept, as Flush does, and returns while the canvas's threads
    // draw it (with one thread, it is drawn before this returns). drawn is called as Flush calls it.
    void Start(RowsDrawn drawn);
    // Waits for a started frame, drawing on this thread the strips no other has taken yet; the
    // first failure of any strip is thrown here.
    void Settle();
    bool Drawing() const { return running_ != nullptr; }
    // Images kept scaled between frames.
    const ScaledLayers& KeptLayers() const { return scaled_; }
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
    // Settles a started frame and puts a region set meanwhile in force: before anything is kept.
    void Ready();
    void ApplyRegion();
    // Draws the started frame's strips until none is left untaken.
    void TakeStrips();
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
    ScaledLayers scaled_;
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
    // The region in force (a copy), and one set while a started frame still draws with the old.
    std::unique_ptr<TileRegion> region_;
    std::unique_ptr<TileRegion> nextRegion_;
    bool regionSet_ = false;
    // A started frame: its ops, what is called with each strip, the next strip to take, and the
    // other threads' tasks.
    struct Running {
        std::vector<Op> Ops;
        RowsDrawn Drawn;
        int Strips = 1;
        bool Draws = false; // it had something kept: the scaled layers it did not draw go after it
        std::atomic<int> Next{0};
        std::vector<tarvel2d::WorkerPool::Task> Bands;
    };
    std::unique_ptr<Running> running_;
    std::vector<Op> spareOps_; // the last frame's ops' room
    // Made by Bin for a flush: the strips' first rows (and the last row's end), and per op the
    // triangles of each strip (empty for ops drawn whole in every strip).
    std::vector<int> stripTops_;
    std::vector<std::vector<std::vector<uint32_t>>> bins_;
    std::vector<std::vector<float>> bounds_; // per op, each triangle's top and bottom
    std::vector<double> rowWork_;
};

} // namespace lumbrix::canvas
