#pragma once

#include "backends/canvas/Geometry.h"
#include "backends/canvas/Paint.h"
#include "backends/canvas/TileRegion.h"
#include "backends/canvas/Vertices.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace lumbrix::canvas {

class ScaledLayers;

// Calls f(l, r) for each run l..r (inclusive) of the region's row y within left..right. A short run
// of a row with many looks only at the runs it meets: they lie left to right, apart.
template <typename F>
void ForEachRunWithin(const TileRegion& region, int y, int left, int right, F&& f) {
    const std::span<const TileRegion::Run> runs = region.RunsAt(y);
    auto run = std::partition_point(runs.begin(), runs.end(), [left](const TileRegion::Run& r) { return r.Right <= left; });
    for (; run != runs.end() && run->Left <= right; ++run) {
        const int l = std::max(left, run->Left), r = std::min(right, run->Right - 1);
        if (l <= r)
            f(l, r);
    }
}

// Draws canvas meshes on the CPU into premultiplied RGBA 8888 pixels, top row first, the way the
// GL canvas draws them: a pixel is covered when its centre is inside a triangle (top and left edges
// included), positions, texture coordinates and colours are interpolated linearly, an image shader
// samples bilinearly (or at the nearest texel) with clamped or repeated edges, and the source is
// the vertex colour times the shader's premultiplied colour, composited by the paint's blend mode.
// Shaders other than images, linear gradients and effects with a CPU form are refused.
class MeshRaster {
public:
    MeshRaster(int width, int height);
    ~MeshRaster();
    MeshRaster(MeshRaster&&) noexcept;
    MeshRaster& operator=(MeshRaster&&) noexcept;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // From now on every clear, draw and composite touches only the region's pixels (null: all of
    // them); the region must outlive its use and match the raster's size.
    void SetRegion(const TileRegion* region);
    // Large upright images drawn the same way frame after frame are kept scaled there (null: none);
    // it must outlive its use.
    void SetScaledLayers(ScaledLayers* layers) { scaled_ = layers; }

    // Fills the clip with the ARGB colour (unpremultiplied), replacing what was there.
    void Clear(uint32_t argb, const IRect& clip);
    void Clear(uint32_t argb) { Clear(argb, {0, 0, width_, height_}); }
    // The mesh's positions mapped by matrix to pixels, drawn inside clip and inside every one of
    // the convex polygons (pixels) of paths. triangles, when given, lists in rising order the first
    // index of every triangle that may reach the clip (or whose next one may); the rest are passed over.
    void DrawVertices(const Vertices& mesh, const Paint& paint, const Affine& matrix, const IRect& clip,
                      std::span<const std::vector<Point>> paths = {}, const std::vector<uint32_t>* triangles = nullptr);
    void DrawVertices(const Vertices& mesh, const Paint& paint, const Affine& matrix = {}) {
        DrawVertices(mesh, paint, matrix, {0, 0, width_, height_});
    }

    // Throws as a draw with the paint would when the raster cannot draw its shader.
    static void CheckPaint(const Paint& paint);

    // Puts the other raster's pixels of area (same size as this one) on this one, pixel for pixel,
    // composited by mode, inside every polygon of paths.
    void Composite(const MeshRaster& source, const IRect& area, BlendMode mode,
                   std::span<const std::vector<Point>> paths = {});

    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    std::vector<uint8_t>& Pixels() { return pixels_; }

    // Whether the pixel centre (px, py) lies inside every convex polygon, edges decided as a
    // triangle's are.
    static bool Inside(std::span<const std::vector<Point>> paths, double px, double py);

private:
    struct Colour {
        float R = 0, G = 0, B = 0, A = 0;
    };
    // A draw's shader made ready once: the image's texels and the map from local points to texels,
    // or the effect's CPU form.
    struct Sampler {
        const uint8_t* Texels = nullptr;
        const Image* Picture = nullptr;
        int Width = 0;
        int Height = 0;
        TileMode TileX = TileMode::Clamp;
        TileMode TileY = TileMode::Clamp;
        FilterMode Filter = FilterMode::Linear;
        Affine ToTexels;
        const Shader* Effect = nullptr;
        // The effect's channels as rows {x, y, 1}·(u, v, 1), when it is affine in the point.
        bool Steps = false;
        float Channels[4][3] = {};
        // A linear gradient: t = (p − From)·Along, its colours unpremultiplied.
        bool Gradient = false;
        Point From, Along;
        Colour First, Last;
    };
    // An attribute over the pixels: its value at (px, py) is Slope·px + PerRow·py + Base.
    struct Plane {
        double Slope = 0.0, PerRow = 0.0, Base = 0.0;
    };
    // What a triangle draws before blending: its colour (one, or a ramp over the corners' colours),
    // times its texture or effect when it has one, as planes over the pixels.
    struct Source {
        const Sampler* Texture = nullptr;
        bool Uniform = true;
        // Affine along a row, so stepped in whole numbers.
        bool Steps = true;
        Colour First;
        Plane U, V, C[4];
        // The planes' slopes and their terms for one row.
        struct Row {
            double SU = 0.0, BU = 0.0, SV = 0.0, BV = 0.0, CS[4] = {}, CB[4] = {};
        };
        Row At(double py) const;
        // The stepped channels of a run from px0: its first values and their step.
        void Stepped(float px0, double bu, double bv, const double cb[4], double start[4], double slope[4]) const;
    };
    // Draws the pixels left..right of a row with the source, a run at a time: the sources, then in
    // bytes, then blended.
    static void ShadeRun(uint8_t* row, int left, int right, const Source& source, const Source::Row& terms,
                         BlendMode mode);
    static Sampler Prepare(const Shader& shader);
    static Colour Sample(const Sampler& sampler, float u, float v);
    // Blends count premultiplied RGBA sources onto as many pixels.
    static void BlendRun(uint8_t* pixels, const uint8_t* source, int count, BlendMode mode);
    // Blends by mode onto count pixels RGBA sources whose channels are start + i·slope (0 to 1), in
    // bytes rounded and clamped as the float path rounds, stepped in whole numbers; false (nothing
    // done) when the values do not fit the steps. A source differs from the float path's by at most
    // one unit. The sources go through scratch (room for count) where they cannot go straight to
    // the pixels; a run of one colour is not made at all.
    static bool SteppedRun(uint8_t* pixels, uint8_t* scratch, const double start[4], const double slope[4], int count,
                           BlendMode mode);
    // count sources from first by step a pixel, in 1/65536 of a byte, the values known to fit.
    static void SteppedSources(uint8_t* bytes, const int32_t first[4], const int32_t step[4], int count);

    // Calls f(left, right) for the pixels left..right (inclusive) of row y inside the region.
    template <typename F>
    void ForEachRun(int y, int left, int right, F&& f) const {
        if (region_ == nullptr) {
            f(left, right);
            return;
        }
        ForEachRunWithin(*region_, y, left, right, f);
    }

    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    const TileRegion* region_ = nullptr;
    std::vector<IRect> regionRects_;
    ScaledLayers* scaled_ = nullptr;

    // The region's rectangles that meet area, as pixman's clip (none: no region; one empty: nothing).
    std::vector<IRect> RegionWithin(const IRect& area) const;
    // The first row from y (at least 0) before end whose band of the region has a run meeting
    // columns left..right; end when none. The region must be set.
    int NextRowMeeting(int y, int end, int left, int right) const;
};

} // namespace lumbrix::canvas
