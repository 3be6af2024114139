#include "backends/canvas/raster/MeshRaster.h"

#include "backends/canvas/Image.h"
#include "backends/canvas/RuntimeEffect.h"
#include "backends/canvas/Shader.h"
#include "backends/canvas/raster/ScaledLayers.h"
#include "backends/canvas/raster/TurnedSampler.h"

#include "engine/util/Exceptions.h"

#include <pixman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumbrix::canvas {

namespace {

float Unit(uint32_t argb, int shift) {
    return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f;
}

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Twice the signed area of (a, b, p): positive when p lies left of a→b in y-down pixels.
double Edge(const Point& a, const Point& b, double px, double py) {
    return (static_cast<double>(b.X) - a.X) * (py - a.Y) - (static_cast<double>(b.Y) - a.Y) * (px - a.X);
}

// A pixel centre exactly on an edge belongs to the triangle only on its top or left edges, so two
// triangles sharing an edge cover each pixel once.
bool TopLeft(const Point& a, const Point& b, bool clockwise) {
    const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
    // Seen with the triangle's inside on the right (clockwise on screen): a top edge runs right,
    // a left edge runs up.
    return clockwise ? ((dy == 0.0 && dx > 0.0) || dy < 0.0) : ((dy == 0.0 && dx < 0.0) || dy > 0.0);
}

// The nearest whole number, halves away from zero, as std::llround rounds (which is a library call
// here, too slow for every run of pixels).
int64_t Nearest(double v) {
    return static_cast<int64_t>(v < 0.0 ? v - 0.5 : v + 0.5);
}

// Floor and ceiling of a pixel coordinate (well inside int's range): a conversion and a comparison,
// where the library's general sequence costs a row's crossings several times as much.
int FloorOf(double v) {
    const int t = static_cast<int>(v);
    return t - static_cast<int>(static_cast<double>(t) > v);
}
int CeilOf(double v) {
    const int t = static_cast<int>(v);
    return t + static_cast<int>(static_cast<double>(t) < v);
}

int Wrap(int i, int size, TileMode mode) {
    if (mode == TileMode::Repeat) {
        i %= size;
        return i < 0 ? i + size : i;
    }
    return std::clamp(i, 0, size - 1);
}

// +1 when the polygon turns clockwise on screen (y down), −1 the other way, 0 when it has no area.
int Turning(const std::vector<Point>& polygon) {
    const size_t n = polygon.size();
    if (n < 3)
        return 0;
    double twiceArea = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % n];
        twiceArea += static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
    }
    return twiceArea > 0.0 ? 1 : (twiceArea < 0.0 ? -1 : 0);
}

// Whether the pixel centre lies inside the convex polygon turning that way, its edges decided as a
// triangle's are.
bool InsideConvex(const std::vector<Point>& polygon, int turning, double px, double py) {
    if (turning == 0)
        return false;
    const bool clockwise = turning > 0;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % n];
        const double v = clockwise ? Edge(a, b, px, py) : -Edge(a, b, px, py);
        if (v < 0.0 || (v == 0.0 && !TopLeft(a, b, clockwise))) {
            return false;
        }
    }
    return true;
}

bool InsideConvex(const std::vector<Point>& polygon, double px, double py) {
    return InsideConvex(polygon, Turning(polygon), px, py);
}

// A convex clip polygon's edges as terms of the rows' crossings, found once a draw: along the row
// at py, sign·Edge(a, b, px, py) = Slope·px + sign·(Across·(py − FromY) + Rise·FromX), the same sums
// in the same order as Edge makes them.
struct PathEdge {
    double Slope = 0.0;  // −sign·(b.Y − a.Y)
    double Across = 0.0; // b.X − a.X
    double FromY = 0.0;  // a.Y
    double Rise = 0.0;   // (b.Y − a.Y)·a.X
};

struct PathEdges {
    int Turning = 0;
    double Sign = 0.0;
    // No edge so nearly level that its crossing is not sure to a millionth of a pixel.
    bool Steep = true;
    std::vector<PathEdge> Edges;
};

PathEdges EdgesOf(const std::vector<Point>& polygon) {
    PathEdges made;
    made.Turning = Turning(polygon);
    made.Sign = made.Turning;
    const size_t n = polygon.size();
    made.Edges.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % n];
        PathEdge e;
        e.Slope = -made.Sign * (static_cast<double>(b.Y) - a.Y);
        e.Across = static_cast<double>(b.X) - a.X;
        e.FromY = a.Y;
        e.Rise = (static_cast<double>(b.Y) - a.Y) * a.X;
        made.Steep = made.Steep && (e.Slope == 0.0 || std::abs(e.Slope) >= 1e-2);
        made.Edges.push_back(e);
    }
    return made;
}

// Narrows [xs, xe] on the row whose centres lie at py to the pixels inside every convex polygon:
// each polygon's inside on a row is one run, so the ends move in from either side; false when none
// is left. edges: each polygon's EdgesOf.
bool NarrowToPaths(std::span<const std::vector<Point>> paths, std::span<const PathEdges> edges, double py, int& xs,
                   int& xe) {
    // Whether an end may lie outside a polygon: it was moved to a crossing, or a crossing lies too
    // near its centre to be sure; only then is it tested exactly.
    bool doubtfulStart = false, doubtfulEnd = false;
    constexpr double Margin = 1e-6;
    for (size_t k = 0; k < paths.size(); ++k) {
        const PathEdges& polygon = edges[k];
        if (polygon.Turning == 0)
            return false;
        const double sign = polygon.Sign;
        double lo = -1e300, hi = 1e300;
        for (const PathEdge& e : polygon.Edges) {
            // sign·Edge(a, b, px, py) = sa·px + sb
            const double sa = e.Slope;
            const double sb = sign * (e.Across * (py - e.FromY) + e.Rise);
            if (sa > 0.0)
                lo = std::max(lo, -sb / sa);
            else if (sa < 0.0)
                hi = std::min(hi, -sb / sa);
            else if (sb < 0.0)
                return false;
            else
                doubtfulStart = doubtfulEnd = true; // the row runs along an edge
        }
        if (lo > hi + 1.0 || lo > xe + 1.5 || hi < xs - 0.5)
            return false;
        // A crossing clear of every pixel centre moves the end to the first centre inside, which
        // needs no exact test; one near a centre moves it to the centre before, to be tested. The
        // ends are bounded by the row's run here, so whole numbers hold them.
        const auto clear = [steep = polygon.Steep](double gap) { return steep && gap > Margin && gap < 1.0 - Margin; };
        if (lo >= xs + 0.5 - Margin) {
            const double at = lo - 0.5;
            const int next = CeilOf(at);
            if (clear(next - at)) {
                xs = std::max(xs, next);
            } else {
                xs = std::max(xs, FloorOf(at));
                doubtfulStart = true;
            }
        }
        if (hi <= xe + 0.5 + Margin) {
            const double at = hi - 0.5;
            const int before = FloorOf(at);
            if (clear(at - before)) {
                xe = std::min(xe, before);
            } else {
                xe = std::min(xe, CeilOf(at));
                doubtfulEnd = true;
            }
        }
    }
    const auto inside = [&](int x) {
        for (size_t k = 0; k < paths.size(); ++k)
            if (!InsideConvex(paths[k], edges[k].Turning, x + 0.5, py))
                return false;
        return true;
    };
    if (doubtfulStart) {
        while (xs <= xe && !inside(xs))
            ++xs;
    }
    if (doubtfulEnd) {
        while (xe >= xs && !inside(xe))
            --xe;
    }
    return xs <= xe;
}

// A draw's clip polygons, their turning and edges' terms found once a draw rather than once a row.
class PathRows {
public:
    explicit PathRows(std::span<const std::vector<Point>> paths) : paths_(paths) {
        edges_.reserve(paths.size());
        for (const std::vector<Point>& polygon : paths)
            edges_.push_back(EdgesOf(polygon));
    }
    // NarrowToPaths on the row whose centres lie at py.
    bool Narrow(double py, int& xs, int& xe) const { return NarrowToPaths(paths_, edges_, py, xs, xe); }

private:
    std::span<const std::vector<Point>> paths_;
    std::vector<PathEdges> edges_;
};

// The rasters hold RGBA in memory, pixman's a8b8g8r8; they are handed to pixman as a8r8g8b8, its own
// format, for which it has its fast paths. The operators used treat red and blue alike, so the two
// only trade places in colours given to pixman.
constexpr pixman_format_code_t PixmanPixels = PIXMAN_a8r8g8b8;

// The paint's colour (ARGB) as the vertex colour it stands in for: premultiplied, as the draw's
// fallback colour is.
uint32_t PackedFallback(uint32_t argb) {
    const float a = Unit(argb, 24);
    return static_cast<uint32_t>(ToByte(a)) << 24 | static_cast<uint32_t>(ToByte(Unit(argb, 16) * a)) << 16 |
           static_cast<uint32_t>(ToByte(Unit(argb, 8) * a)) << 8 | ToByte(Unit(argb, 0) * a);
}

// Image triangles in one vertex colour handed to pixman: its source over the image's texels (sampled
// through a map from target pixels to texels), a mask of the colour, and the target's pixels. The
// canvas's source is colour × texel channel by channel, and source-over takes the target down by
// that source's alpha: an opacity (a grey whose grey is its alpha) is pixman's own mask; a tint is
// two passes, the target taken down by texel alpha × colour alpha, then colour × texel added.
class Compositor {
public:
    // The blend modes it draws.
    static bool Takes(BlendMode mode) {
        return mode == BlendMode::SrcOver || mode == BlendMode::Plus || mode == BlendMode::Src;
    }

    // clip: the target's pixels it may touch, as rectangles (none: all); region: the same as runs.
    Compositor(const Image* image, const uint8_t* texels, int textureWidth, int textureHeight, bool repeat, bool nearest,
               uint8_t* pixels, int width, int height, BlendMode mode, std::span<const IRect> clip,
               const TileRegion* region)
        : mode_(mode), image_(image), texels_(reinterpret_cast<const uint32_t*>(texels)), textureWidth_(textureWidth),
          textureHeight_(textureHeight), repeat_(repeat), nearest_(nearest),
          pixels_(reinterpret_cast<uint32_t*>(pixels)), width_(width), region_(region) {
        sampler_.Texels = texels_;
        sampler_.Width = textureWidth;
        sampler_.Height = textureHeight;
        sampler_.Repeat = repeat;
        sampler_.Mode = mode == BlendMode::Src    ? TurnedSampler::Blend::Replace
                        : mode == BlendMode::Plus ? TurnedSampler::Blend::Add
                                                  : TurnedSampler::Blend::Over;
        source_ = pixman_image_create_bits_no_clear(PixmanPixels, textureWidth, textureHeight,
                                                    const_cast<uint32_t*>(reinterpret_cast<const uint32_t*>(texels)),
                                                    textureWidth * 4);
        target_ = pixman_image_create_bits_no_clear(PixmanPixels, width, height,
                                                    reinterpret_cast<uint32_t*>(pixels), width * 4);
        if (source_ != nullptr) {
            pixman_image_set_filter(source_, nearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
            pixman_image_set_repeat(source_, repeat ? PIXMAN_REPEAT_NORMAL : PIXMAN_REPEAT_PAD);
        }
        if (!clip.empty()) {
            clipped_ = true;
            std::vector<pixman_box32_t> boxes;
            boxes.reserve(clip.size());
            for (const IRect& r : clip)
                boxes.push_back({r.Left, r.Top, r.Right, r.Bottom});
            pixman_region32_init_rects(&clip_, boxes.data(), static_cast<int>(boxes.size()));
            if (target_ != nullptr)
                pixman_image_set_clip_region32(target_, &clip_);
        }
    }
    ~Compositor() {
        if (clipped_)
            pixman_region32_fini(&clip_);
        DropMasks();
        for (pixman_image_t* image : {target_, source_})
            if (image != nullptr)
                pixman_image_unref(image);
    }
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    bool Ready() const { return source_ != nullptr && target_ != nullptr; }

    // The vertex colour (ARGB, premultiplied) of the triangles that follow.
    void SetColour(uint32_t argb) {
        if (hasColour_ && argb == colour_)
            return;
        hasColour_ = true;
        colour_ = argb;
        sampler_.Colour = argb;
        masksMade_ = false; // made at pixman's first fill in this colour: turned images need none
    }

    // False when the map does not fit pixman's 16.16 fixed point over the area (a sliver of a
    // triangle maps a pixel to thousands of texels): such triangles take the general path.
    bool SetMap(const Affine& pixelsToTexels, const IRect& area) {
        constexpr double Limit = 16384.0;
        const float coefficients[6] = {pixelsToTexels.ScaleX, pixelsToTexels.SkewX, pixelsToTexels.TransX,
                                       pixelsToTexels.SkewY,  pixelsToTexels.ScaleY, pixelsToTexels.TransY};
        for (float v : coefficients)
            if (!std::isfinite(v) || std::abs(v) > Limit)
                return false;
        for (const Point corner : {Point{static_cast<float>(area.Left), static_cast<float>(area.Top)},
                                   Point{static_cast<float>(area.Right), static_cast<float>(area.Top)},
                                   Point{static_cast<float>(area.Left), static_cast<float>(area.Bottom)},
                                   Point{static_cast<float>(area.Right), static_cast<float>(area.Bottom)}}) {
            const Point at = pixelsToTexels.Map(corner);
            if (std::abs(at.X) > Limit || std::abs(at.Y) > Limit)
                return false;
        }
        map_ = pixelsToTexels;
        turned_ = pixelsToTexels.SkewX != 0.0f || pixelsToTexels.SkewY != 0.0f;
        if (turned_ && !nearest_)
            return true; // drawn by TurnedRun, not pixman
        const auto fixed = [](float v) { return pixman_double_to_fixed(static_cast<double>(v)); };
        pixman_transform_t t;
        t.matrix[0][0] = fixed(pixelsToTexels.ScaleX);
        t.matrix[0][1] = fixed(pixelsToTexels.SkewX);
        t.matrix[0][2] = fixed(pixelsToTexels.TransX);
        t.matrix[1][0] = fixed(pixelsToTexels.SkewY);
        t.matrix[1][1] = fixed(pixelsToTexels.ScaleY);
        t.matrix[1][2] = fixed(pixelsToTexels.TransY);
        t.matrix[2][0] = 0;
        t.matrix[2][1] = 0;
        t.matrix[2][2] = pixman_fixed_1;
        pixman_image_set_transform(source_, &t);
        return true;
    }
    // Fills the rows (one pixel high, top to bottom) through a clip region of the target: one
    // composite for them all.
    void Fill(const std::vector<IRect>& rows) {
        if (turned_ && !nearest_) {
            for (const IRect& row : rows)
                TurnedRows(row.Top, row.Left, row.Right - 1);
            return;
        }
        if (rows.size() < 2) {
            if (!rows.empty())
                Fill(rows.front());
            return;
        }
        std::vector<pixman_box32_t> boxes(rows.size());
        IRect bounds = rows.front();
        for (size_t k = 0; k < rows.size(); ++k) {
            boxes[k] = {rows[k].Left, rows[k].Top, rows[k].Right, rows[k].Bottom};
            bounds = {std::min(bounds.Left, rows[k].Left), bounds.Top, std::max(bounds.Right, rows[k].Right),
                      rows[k].Bottom};
        }
        pixman_region32_t region;
        pixman_region32_init_rects(&region, boxes.data(), static_cast<int>(boxes.size()));
        if (clipped_)
            pixman_region32_intersect(&region, &region, &clip_);
        pixman_image_set_clip_region32(target_, &region);
        Fill(bounds);
        pixman_image_set_clip_region32(target_, clipped_ ? &clip_ : nullptr);
        pixman_region32_fini(&region);
    }
    // Fills area of an upright image that covers extent (target pixels) from the layer kept in
    // layers for it, sampling first the rows of it not kept yet; without one, as Fill does.
    void FillLayer(const IRect& area, const IRect& extent, ScaledLayers* layers) {
        const bool copies = map_.ScaleX == 1.0f && map_.ScaleY == 1.0f && map_.TransX == std::floor(map_.TransX) &&
                            map_.TransY == std::floor(map_.TransY);
        if (layers == nullptr || image_ == nullptr || turned_ || copies) {
            Fill(area);
            return;
        }
        ScaledLayers::Key key;
        key.Image = image_->Id();
        key.Texels = reinterpret_cast<const uint8_t*>(texels_);
        key.TextureWidth = textureWidth_;
        key.TextureHeight = textureHeight_;
        key.Repeat = repeat_;
        key.Nearest = nearest_;
        const float map[6] = {map_.ScaleX, map_.SkewX, map_.TransX, map_.SkewY, map_.ScaleY, map_.TransY};
        std::memcpy(key.Map, map, sizeof map);
        key.Extent = extent;
        ScaledLayers::Layer* layer = layers->Find(key);
        if (layer == nullptr) {
            Fill(area);
            return;
        }
        const int w = extent.Right - extent.Left, h = extent.Bottom - extent.Top;
        layerImage_ = pixman_image_create_bits_no_clear(PixmanPixels, w, h,
                                                     reinterpret_cast<uint32_t*>(layer->Pixels.Data()), w * 4);
        if (layerImage_ == nullptr) {
            Fill(area);
            return;
        }
        // The rows not sampled yet, sampled whole as the image would be drawn over them.
        for (int y = area.Top; y < area.Bottom;) {
            if (layer->Filled[static_cast<size_t>(y - extent.Top)] != 0) {
                ++y;
                continue;
            }
            int end = y + 1;
            while (end < area.Bottom && layer->Filled[static_cast<size_t>(end - extent.Top)] == 0)
                ++end;
            pixman_image_composite32(PIXMAN_OP_SRC, source_, nullptr, layerImage_, extent.Left, y, 0, 0, 0,
                                     y - extent.Top, w, end - y);
            std::fill(layer->Filled.begin() + (y - extent.Top), layer->Filled.begin() + (end - extent.Top), 1);
            y = end;
        }
        layerLeft_ = extent.Left;
        layerTop_ = extent.Top;
        Fill(area);
        pixman_image_unref(layerImage_);
        layerImage_ = nullptr;
    }

    void Fill(const IRect& area) {
        if (turned_ && !nearest_) {
            for (int y = area.Top; y < area.Bottom; ++y)
                TurnedRows(y, area.Left, area.Right - 1);
            return;
        }
        MakeMasks();
        if (Splits(area)) {
            Split(area);
            return;
        }
        Composite(area, false);
    }

private:
    void Composite(const IRect& area, bool replace) {
        const int w = area.Right - area.Left, h = area.Bottom - area.Top;
        // A kept layer holds the image as sampled for these very pixels.
        pixman_image_t* const source = layerImage_ != nullptr ? layerImage_ : source_;
        const int sx = layerImage_ != nullptr ? area.Left - layerLeft_ : area.Left;
        const int sy = layerImage_ != nullptr ? area.Top - layerTop_ : area.Top;
        if (replace) {
            pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target_, sx, sy, 0, 0, area.Left, area.Top, w, h);
            return;
        }
        if (down_ != nullptr)
            pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, source, down_, target_, sx, sy, 0, 0, area.Left, area.Top,
                                     w, h);
        pixman_image_composite32(op_, source, mask_, target_, sx, sy, 0, 0, area.Left, area.Top, w, h);
    }

    // Whether a large upright image is worth drawing by the kind of its texels: where every texel
    // it samples is clear, blending or adding leaves the target as it is; where every one is opaque
    // (and the colour too), source-over is a copy.
    bool Splits(const IRect& area) const {
        return image_ != nullptr && !repeat_ && !turned_ && map_.ScaleX > 0.0f && map_.ScaleY > 0.0f &&
               (mode_ == BlendMode::SrcOver || mode_ == BlendMode::Plus) &&
               static_cast<int64_t>(area.Right - area.Left) * (area.Bottom - area.Top) >= 16384;
    }

    void Split(const IRect& area) {
        constexpr int B = Image::OpacityBlock;
        const int w = textureWidth_, h = textureHeight_;
        const int blocksWide = (w + B - 1) / B;
        const bool copies = mode_ == BlendMode::SrcOver && mask_ == nullptr && down_ == nullptr;
        const double sx = map_.ScaleX, tx = map_.TransX, sy = map_.ScaleY, ty = map_.TransY;
        // A pixel samples the texels next to its centre's image in the texture (clamped at the
        // edges); a texel to spare on either side covers the map's rounding.
        const auto firstTexel = [](double at) { return static_cast<int>(std::floor(at - 0.5)) - 1; };
        const auto lastTexel = [](double at) { return static_cast<int>(std::floor(at - 0.5)) + 2; };
        const int bandRows = std::clamp(static_cast<int>(B / sy), 4, 64);
        enum Kind : uint8_t { Clear, Opaque, Mixed };
        std::vector<uint8_t> kinds(static_cast<size_t>(blocksWide));
        for (int y0 = area.Top; y0 < area.Bottom; y0 += bandRows) {
            const int y1 = std::min(area.Bottom, y0 + bandRows);
            const int top = std::clamp(firstTexel(sy * (y0 + 0.5) + ty), 0, h - 1);
            const int bottom = std::clamp(lastTexel(sy * (y1 - 0.5) + ty), 0, h - 1) + 1;
            const int from = std::clamp(firstTexel(sx * (area.Left + 0.5) + tx), 0, w - 1) / B;
            const int to = std::clamp(lastTexel(sx * (area.Right - 0.5) + tx), 0, w - 1) / B;
            for (int bx = from; bx <= to; ++bx) {
                int l = bx * B, t = top, r = std::min(w, l + B), b = bottom;
                if (!image_->ShrinkToVisible(l, t, r, b))
                    kinds[static_cast<size_t>(bx)] = Clear;
                else if (copies && image_->IsOpaque(bx * B, top, std::min(w, bx * B + B), bottom))
                    kinds[static_cast<size_t>(bx)] = Opaque;
                else
                    kinds[static_cast<size_t>(bx)] = Mixed;
            }
            // Runs of pixels whose texels are all of one kind.
            const auto kindAt = [&](int x) {
                const double at = sx * (x + 0.5) + tx;
                const int b0 = std::clamp(firstTexel(at), 0, w - 1) / B, b1 = std::clamp(lastTexel(at), 0, w - 1) / B;
                const uint8_t k = kinds[static_cast<size_t>(b0)];
                for (int b = b0 + 1; b <= b1; ++b)
                    if (kinds[static_cast<size_t>(b)] != k)
                        return static_cast<uint8_t>(Mixed);
                return k;
            };
            int start = area.Left;
            uint8_t kind = kindAt(start);
            for (int x = area.Left + 1; x <= area.Right; ++x) {
                const uint8_t next = x < area.Right ? kindAt(x) : static_cast<uint8_t>(255);
                if (next == kind)
                    continue;
                if (kind != Clear)
                    Composite({start, y0, x, y1}, kind == Opaque);
                start = x;
                kind = next;
            }
        }
    }

    // The pixels left..right of row y inside the region.
    void TurnedRows(int y, int left, int right) {
        if (region_ == nullptr) {
            TurnedRun(y, left, right);
            return;
        }
        ForEachRunWithin(*region_, y, left, right, [this, y](int l, int r) { TurnedRun(y, l, r); });
    }

    // A turned image drawn bilinearly on our own (TurnedSampler), from the map's 16.16 fixed-point
    // coordinates of the run's first pixel centre and its steps along the row.
    void TurnedRun(int y, int left, int right) {
        const double px = left + 0.5, py = y + 0.5;
        const auto fixed = [](double v) { return Nearest(v * 65536.0); };
        const int64_t u = fixed(map_.ScaleX * px + map_.SkewX * py + map_.TransX - 0.5);
        const int64_t v = fixed(map_.SkewY * px + map_.ScaleY * py + map_.TransY - 0.5);
        const int64_t du = fixed(map_.ScaleX), dv = fixed(map_.SkewY);
        sampler_.Run(u, v, du, dv, pixels_ + static_cast<size_t>(y) * width_ + left, right - left + 1);
    }

    // pixman's masks for the colour: an opacity is one alpha mask; a tint a per-channel mask and,
    // for source-over, the alpha that takes the target down first.
    void MakeMasks() {
        if (masksMade_)
            return;
        DropMasks();
        masksMade_ = true;
        const uint32_t argb = colour_;
        const uint16_t a = static_cast<uint16_t>((argb >> 24) * 257), r = static_cast<uint16_t>((argb >> 16 & 0xFFu) * 257),
                       g = static_cast<uint16_t>((argb >> 8 & 0xFFu) * 257), b = static_cast<uint16_t>((argb & 0xFFu) * 257);
        if (r == a && g == a && b == a) {
            op_ = mode_ == BlendMode::Plus ? PIXMAN_OP_ADD : (mode_ == BlendMode::Src ? PIXMAN_OP_SRC : PIXMAN_OP_OVER);
            if (a != 0xFFFF) {
                const pixman_color_t alpha{0, 0, 0, a};
                mask_ = pixman_image_create_solid_fill(&alpha);
            }
            return;
        }
        const pixman_color_t colour{b, g, r, a}; // red and blue trade places, as in PixmanPixels
        mask_ = pixman_image_create_solid_fill(&colour);
        pixman_image_set_component_alpha(mask_, 1);
        op_ = mode_ == BlendMode::Src ? PIXMAN_OP_SRC : PIXMAN_OP_ADD;
        if (mode_ == BlendMode::SrcOver) {
            const pixman_color_t alpha{0, 0, 0, a};
            down_ = pixman_image_create_solid_fill(&alpha);
        }
    }

    void DropMasks() {
        for (pixman_image_t** image : {&mask_, &down_}) {
            if (*image != nullptr)
                pixman_image_unref(*image);
            *image = nullptr;
        }
    }

    BlendMode mode_;
    const Image* image_;
    const uint32_t* texels_;
    int textureWidth_;
    int textureHeight_;
    bool repeat_;
    bool nearest_;
    uint32_t* pixels_;
    int width_;
    const TileRegion* region_;
    Affine map_;
    bool turned_ = false;
    bool clipped_ = false;
    pixman_region32_t clip_{};
    bool hasColour_ = false;
    bool masksMade_ = false;
    uint32_t colour_ = 0;
    pixman_op_t op_ = PIXMAN_OP_OVER;
    pixman_image_t* source_ = nullptr;
    pixman_image_t* layerImage_ = nullptr; // a kept layer's pixels, while FillLayer draws from them
    int layerLeft_ = 0;
    int layerTop_ = 0;
    pixman_image_t* target_ = nullptr;
    pixman_image_t* mask_ = nullptr;
    pixman_image_t* down_ = nullptr; // the tint's alpha, for source-over's first pass
    TurnedSampler sampler_;          // the texture, blend and colour for turned images
};

// The map from target pixels to local points that takes the triangle's corners to their coordinates;
// none when the corners lie on a line.
std::optional<Affine> PixelsToLocal(const Point p[3], const Point uv[3]) {
    const double ax = p[1].X - p[0].X, ay = p[1].Y - p[0].Y, bx = p[2].X - p[0].X, by = p[2].Y - p[0].Y;
    const double det = ax * by - bx * ay;
    if (det == 0.0 || !std::isfinite(det))
        return std::nullopt;
    // [ax bx; ay by]⁻¹
    const double i00 = by / det, i01 = -bx / det, i10 = -ay / det, i11 = ax / det;
    const double du1 = uv[1].X - uv[0].X, du2 = uv[2].X - uv[0].X, dv1 = uv[1].Y - uv[0].Y, dv2 = uv[2].Y - uv[0].Y;
    Affine m;
    m.ScaleX = static_cast<float>(du1 * i00 + du2 * i10);
    m.SkewX = static_cast<float>(du1 * i01 + du2 * i11);
    m.SkewY = static_cast<float>(dv1 * i00 + dv2 * i10);
    m.ScaleY = static_cast<float>(dv1 * i01 + dv2 * i11);
    m.TransX = static_cast<float>(uv[0].X - (m.ScaleX * p[0].X + m.SkewX * p[0].Y));
    m.TransY = static_cast<float>(uv[0].Y - (m.SkewY * p[0].X + m.ScaleY * p[0].Y));
    return m;
}

// Two triangles sharing an edge and making one convex quad with one affine map to texture
// coordinates, filled as one polygon.
struct Quad {
    Point Corners[4];
    Affine ToLocal;

    // corners: the quad in order round its edge; the map is the first triangle's (p to uv), which
    // must take the fourth corner d to its own coordinate uvd.
    static std::optional<Quad> Of(const Point p[3], const Point uv[3], const Point corners[4], const Point& d,
                                  const Point& uvd) {
        const std::optional<Affine> toLocal = PixelsToLocal(p, uv);
        if (!toLocal)
            return std::nullopt;
        const Point at = toLocal->Map(d);
        if (!std::isfinite(at.X) || !std::isfinite(at.Y) || std::abs(at.X - uvd.X) > 1e-3f * (1.0f + std::abs(uvd.X)) ||
            std::abs(at.Y - uvd.Y) > 1e-3f * (1.0f + std::abs(uvd.Y)))
            return std::nullopt;
        Quad quad{{corners[0], corners[1], corners[2], corners[3]}, *toLocal};
        // Convex, turning one way at every corner.
        double turn = 0.0;
        for (int k = 0; k < 4; ++k) {
            const double e = Edge(quad.Corners[k], quad.Corners[(k + 1) % 4], quad.Corners[(k + 2) % 4].X,
                                  quad.Corners[(k + 2) % 4].Y);
            if (e == 0.0 || (turn != 0.0 && (e > 0.0) != (turn > 0.0)))
                return std::nullopt;
            turn = e;
        }
        return quad;
    }

    bool Upright() const {
        const Point* c = Corners;
        return (c[0].Y == c[1].Y && c[1].X == c[2].X && c[2].Y == c[3].Y && c[3].X == c[0].X) ||
               (c[0].X == c[1].X && c[1].Y == c[2].Y && c[2].X == c[3].X && c[3].Y == c[0].Y);
    }

    void Fill(Compositor& compositor, const IRect& area, ScaledLayers* layers, int width, int height) const {
        float minX = Corners[0].X, maxX = minX, minY = Corners[0].Y, maxY = minY;
        for (const Point& c : Corners) {
            minX = std::min(minX, c.X);
            maxX = std::max(maxX, c.X);
            minY = std::min(minY, c.Y);
            maxY = std::max(maxY, c.Y);
        }
        if (Upright()) {
            // Pixel centres from the left and top edges inclusive to the right and bottom exclusive.
            const auto first = [](float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); };
            const IRect whole{first(minX), first(minY), first(maxX), first(maxY)};
            const IRect rect = IRect::Intersect(whole, area);
            if (!rect.IsEmpty())
                compositor.FillLayer(rect, IRect::Intersect(whole, {0, 0, width, height}), layers);
            return;
        }
        // A turned quad: its rows as a clip region of the target, composited in one call.
        const std::vector<Point> outline(std::begin(Corners), std::end(Corners));
        const PathRows paths(std::span<const std::vector<Point>>(&outline, 1));
        const int y0 = std::max(area.Top, static_cast<int>(std::floor(minY - 0.5f)));
        const int y1 = std::min(area.Bottom, static_cast<int>(std::ceil(maxY + 0.5f)));
        std::vector<IRect> rows;
        rows.reserve(static_cast<size_t>(std::max(0, y1 - y0)));
        for (int y = y0; y < y1; ++y) {
            int xs = std::max(area.Left, static_cast<int>(std::floor(minX - 0.5f)));
            int xe = std::min(area.Right - 1, static_cast<int>(std::ceil(maxX + 0.5f)));
            if (paths.Narrow(y + 0.5, xs, xe))
                rows.push_back({xs, y, xe + 1, y + 1});
        }
        compositor.Fill(rows);
    }
};

} // namespace


MeshRaster::MeshRaster(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4) {
    if (width <= 0 || height <= 0) {
        throw tarvel2d::ArgumentOutOfRangeException("width", "A raster needs a positive size.");
    }
}

MeshRaster::~MeshRaster() = default;
MeshRaster::MeshRaster(MeshRaster&&) noexcept = default;
MeshRaster& MeshRaster::operator=(MeshRaster&&) noexcept = default;

void MeshRaster::SetRegion(const TileRegion* region) {
    if (region != nullptr && (region->Width() != width_ || region->Height() != height_)) {
        throw tarvel2d::ArgumentException("The region differs from the raster in size.", "region");
    }
    region_ = region;
    regionRects_ = region != nullptr ? region->Rects() : std::vector<IRect>{};
    if (region != nullptr && regionRects_.empty()) {
        regionRects_.push_back({0, 0, 0, 0}); // an empty region clips everything away
    }
}

void MeshRaster::Clear(uint32_t argb, const IRect& clip) {
    const IRect area = IRect::Intersect(clip, {0, 0, width_, height_});
    if (area.IsEmpty())
        return;
    const float a = Unit(argb, 24);
    const uint8_t c[4] = {ToByte(Unit(argb, 16) * a), ToByte(Unit(argb, 8) * a), ToByte(Unit(argb, 0) * a),
                          ToByte(a)};
    uint32_t packed = 0;
    std::memcpy(&packed, c, 4);
    for (int y = area.Top; y < area.Bottom; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(&pixels_[static_cast<size_t>(y) * width_ * 4]);
        ForEachRun(y, area.Left, area.Right - 1, [&](int l, int r) { std::fill(row + l, row + r + 1, packed); });
    }
}

MeshRaster::Sampler MeshRaster::Prepare(const Shader& shader) {
    const Shader::Data& d = shader.GetData();
    Sampler sampler;
    if (shader.GetKind() == Shader::Kind::Runtime && d.Effect && d.Effect->Cpu()) {
        sampler.Effect = &shader;
        if (d.Effect->AffineForm()) {
            const RuntimeEffect::Channels channels = d.Effect->AffineForm()(d.Uniforms);
            sampler.Steps = true;
            for (int k = 0; k < 4; ++k)
                for (int j = 0; j < 3; ++j)
                    sampler.Channels[k][j] = channels[k][j];
        }
        return sampler;
    }
    if (shader.GetKind() == Shader::Kind::LinearGradient) {
        const float dx = d.P1.X - d.P0.X, dy = d.P1.Y - d.P0.Y, length2 = dx * dx + dy * dy;
        sampler.Gradient = true;
        sampler.From = d.P0;
        sampler.Along = length2 > 0.0f ? Point{dx / length2, dy / length2} : Point{0.0f, 0.0f};
        sampler.First = {Unit(d.Color0, 16), Unit(d.Color0, 8), Unit(d.Color0, 0), Unit(d.Color0, 24)};
        sampler.Last = {Unit(d.Color1, 16), Unit(d.Color1, 8), Unit(d.Color1, 0), Unit(d.Color1, 24)};
        return sampler;
    }
    if (shader.GetKind() != Shader::Kind::Image) {
        throw tarvel2d::NotSupportedException(
            "The raster draws image shaders, linear gradients and effects with a CPU form only.");
    }
    const Image& image = *d.Image;
    if (!image.HasPixels()) {
        throw tarvel2d::InvalidOperationException("The raster needs the image's pixels.");
    }
    sampler.Texels = image.Pixels().data();
    sampler.Picture = &image;
    sampler.Width = image.Width();
    sampler.Height = image.Height();
    sampler.TileX = d.TileX;
    sampler.TileY = d.TileY;
    sampler.Filter = d.Filter;
    sampler.ToTexels = Invert(d.LocalMatrix);
    return sampler;
}

void MeshRaster::CheckPaint(const Paint& paint) {
    if (paint.Shader)
        Prepare(*paint.Shader);
}

MeshRaster::Colour MeshRaster::Sample(const Sampler& s, float u, float v) {
    if (s.Gradient) {
        const float t = std::clamp((u - s.From.X) * s.Along.X + (v - s.From.Y) * s.Along.Y, 0.0f, 1.0f);
        const auto mix = [t](float a, float b) { return a + (b - a) * t; };
        const float a = mix(s.First.A, s.Last.A);
        return {mix(s.First.R, s.Last.R) * a, mix(s.First.G, s.Last.G) * a, mix(s.First.B, s.Last.B) * a, a};
    }
    const Point at = s.ToTexels.Map({u, v});
    const int w = s.Width, h = s.Height;
    auto texel = [&s, w, h](int x, int y) {
        if (x >= 0 && x < w && y >= 0 && y < h)
            return &s.Texels[(static_cast<size_t>(y) * w + x) * 4];
        return &s.Texels[(static_cast<size_t>(Wrap(y, h, s.TileY)) * w + Wrap(x, w, s.TileX)) * 4];
    };
    constexpr float k = 1.0f / 255.0f;
    if (s.Filter == FilterMode::Nearest) {
        const uint8_t* t = texel(static_cast<int>(std::floor(at.X)), static_cast<int>(std::floor(at.Y)));
        return {t[0] * k, t[1] * k, t[2] * k, t[3] * k};
    }
    const float fx = at.X - 0.5f, fy = at.Y - 0.5f;
    const float flx = std::floor(fx), fly = std::floor(fy);
    const int x0 = static_cast<int>(flx), y0 = static_cast<int>(fly);
    const float tx = fx - flx, ty = fy - fly;
    const uint8_t *a = texel(x0, y0), *b = texel(x0 + 1, y0), *c = texel(x0, y0 + 1), *e = texel(x0 + 1, y0 + 1);
    const float wa = (1 - tx) * (1 - ty) * k, wb = tx * (1 - ty) * k, wc = (1 - tx) * ty * k, we = tx * ty * k;
    return {a[0] * wa + b[0] * wb + c[0] * wc + e[0] * we, a[1] * wa + b[1] * wb + c[1] * wc + e[1] * we,
            a[2] * wa + b[2] * wb + c[2] * wc + e[2] * we, a[3] * wa + b[3] * wb + c[3] * wc + e[3] * we};
}

bool MeshRaster::Inside(std::span<const std::vector<Point>> paths, double px, double py) {
    for (const std::vector<Point>& path : paths) {
        if (!InsideConvex(path, px, py)) {
            return false;
        }
    }
    return true;
}

void MeshRaster::Composite(const MeshRaster& source, const IRect& area, BlendMode mode,
                           std::span<const std::vector<Point>> paths) {
    if (source.width_ != width_ || source.height_ != height_) {
        throw tarvel2d::ArgumentException("The rasters differ in size.", "source");
    }
    const IRect in = IRect::Intersect(area, {0, 0, width_, height_});
    if (in.IsEmpty())
        return;
    // Replacing, source-over and adding go to pixman, inside the region; the other modes blend here,
    // a run of pixels at a time.
    const PathRows pathRows(paths);
    if (mode != BlendMode::Src && mode != BlendMode::SrcOver && mode != BlendMode::Plus) {
        for (int y = in.Top; y < in.Bottom; ++y) {
            int xs = in.Left, xe = in.Right - 1;
            if (!paths.empty() && !pathRows.Narrow(y + 0.5, xs, xe))
                continue;
            ForEachRun(y, xs, xe, [&](int l, int r) {
                const size_t i = (static_cast<size_t>(y) * width_ + l) * 4;
                BlendRun(&pixels_[i], &source.pixels_[i], r - l + 1, mode);
            });
        }
        return;
    }
    pixman_image_t* from = pixman_image_create_bits_no_clear(
        PixmanPixels, width_, height_,
        const_cast<uint32_t*>(reinterpret_cast<const uint32_t*>(source.pixels_.data())), width_ * 4);
    pixman_image_t* to = pixman_image_create_bits_no_clear(PixmanPixels, width_, height_,
                                                           reinterpret_cast<uint32_t*>(pixels_.data()), width_ * 4);
    pixman_region32_t clip;
    const std::vector<IRect> within = RegionWithin(in);
    const bool clipped = !within.empty();
    if (clipped) {
        std::vector<pixman_box32_t> boxes;
        for (const IRect& r : within)
            boxes.push_back({r.Left, r.Top, r.Right, r.Bottom});
        pixman_region32_init_rects(&clip, boxes.data(), static_cast<int>(boxes.size()));
        if (to != nullptr)
            pixman_image_set_clip_region32(to, &clip);
    }
    const pixman_op_t op =
        mode == BlendMode::Plus ? PIXMAN_OP_ADD : (mode == BlendMode::Src ? PIXMAN_OP_SRC : PIXMAN_OP_OVER);
    if (from != nullptr && to != nullptr) {
        if (paths.empty()) {
            pixman_image_composite32(op, from, nullptr, to, in.Left, in.Top, 0, 0, in.Left, in.Top,
                                     in.Right - in.Left, in.Bottom - in.Top);
        } else {
            for (int y = in.Top; y < in.Bottom; ++y) {
                int xs = in.Left, xe = in.Right - 1;
                if (pathRows.Narrow(y + 0.5, xs, xe))
                    pixman_image_composite32(op, from, nullptr, to, xs, y, 0, 0, xs, y, xe - xs + 1, 1);
            }
        }
    }
    if (clipped)
        pixman_region32_fini(&clip);
    for (pixman_image_t* image : {from, to})
        if (image != nullptr)
            pixman_image_unref(image);
}

std::vector<IRect> MeshRaster::RegionWithin(const IRect& area) const {
    std::vector<IRect> within;
    if (regionRects_.empty())
        return within;
    for (const IRect& r : regionRects_)
        if (const IRect in = IRect::Intersect(r, area); !in.IsEmpty())
            within.push_back(in);
    if (within.empty())
        within.push_back({0, 0, 0, 0}); // an empty region clips everything away
    return within;
}

namespace {

// A channel v is the byte floor(v·255 + 0.5), clamped; here in 1/65536 of a byte, so over a run
// the steps' rounding adds up to far less than a byte. False when the run's values do not fit.
bool Steps(const double start[4], const double slope[4], int count, int32_t q[4], int32_t d[4]) {
    constexpr double Scale = 255.0 * 65536.0, Bound = 1073741824.0; // 2^30: sums stay in 32 bits
    for (int k = 0; k < 4; ++k) {
        const double first = start[k] * Scale + 32768.0, step = slope[k] * Scale;
        const double last = first + step * (count - 1);
        if (!(std::abs(first) < Bound && std::abs(last) < Bound && std::abs(step) < Bound))
            return false;
        q[k] = static_cast<int32_t>(Nearest(first));
        d[k] = static_cast<int32_t>(Nearest(step));
    }
    return true;
}

// What a run of the one stepped colour q does in mode: it is written (as pixel), changes nothing,
// or is blended as any run.
enum class Flat { Write, Pass, Blend };

Flat FlatRun(const int32_t q[4], BlendMode mode, uint32_t& pixel) {
    uint8_t c[4];
    for (int k = 0; k < 4; ++k)
        c[k] = static_cast<uint8_t>(std::clamp(q[k] >> 16, 0, 255));
    if (mode == BlendMode::Src || (mode == BlendMode::SrcOver && c[3] == 255)) {
        std::memcpy(&pixel, c, 4);
        return Flat::Write;
    }
    const bool clear = (c[0] | c[1] | c[2] | c[3]) == 0;
    return clear && (mode == BlendMode::SrcOver || mode == BlendMode::Plus) ? Flat::Pass : Flat::Blend;
}

// A triangle's edges over the pixels. Edge k runs from P[Next[k][0]] to P[Next[k][1]]; along a
// row its function is A·px + b, with b = E·py + F.
struct Edges {
    static constexpr int Next[3][2] = {{1, 2}, {2, 0}, {0, 1}};
    const Point* P;
    double Area2;
    double Sign;
    bool Own[3];
    double A[3], E[3], F[3], M[3];
    // The side each edge keeps, and whether one is so nearly level that its crossing is not sure
    // to a millionth of a pixel.
    double SA[3];
    bool NearlyLevel = false;

    Edges(const Point p[3], double area2) : P(p), Area2(area2) {
        const bool clockwise = area2 > 0.0;
        Own[0] = TopLeft(p[1], p[2], clockwise);
        Own[1] = TopLeft(p[2], p[0], clockwise);
        Own[2] = TopLeft(p[0], p[1], clockwise);
        for (int k = 0; k < 3; ++k)
            A[k] = -(static_cast<double>(p[Next[k][1]].Y) - p[Next[k][0]].Y);
        Sign = clockwise ? 1.0 : -1.0;
        for (int k = 0; k < 3; ++k) {
            const Point& from = p[Next[k][0]];
            E[k] = static_cast<double>(p[Next[k][1]].X) - from.X;
            F[k] = -E[k] * from.Y - A[k] * from.X;
            // A sloping edge crosses the row at py at from.X + (py − from.Y)·M: no division a row.
            M[k] = A[k] != 0.0 ? -E[k] / A[k] : 0.0;
        }
        for (int k = 0; k < 3; ++k) {
            SA[k] = Sign * A[k];
            NearlyLevel = NearlyLevel || (SA[k] != 0.0 && std::abs(SA[k]) < 1e-2);
        }
    }

    // An attribute with these values at the corners as a plane over the pixels.
    template <typename Plane>
    Plane PlaneOf(float v0, float v1, float v2) const {
        return Plane{(A[0] * v0 + A[1] * v1 + A[2] * v2) / Area2, (E[0] * v0 + E[1] * v1 + E[2] * v2) / Area2,
                (F[0] * v0 + F[1] * v1 + F[2] * v2) / Area2};
    }

    // Whether pixel x of the row at py has its centre inside, edges decided by who owns them.
    bool Inside(int x, double py) const {
        const double px = x + 0.5;
        for (int k = 0; k < 3; ++k) {
            const double v = Sign * Edge(P[Next[k][0]], P[Next[k][1]], px, py);
            if (v < 0.0 || (v == 0.0 && !Own[k]))
                return false;
        }
        return true;
    }

    // The pixels xs..xe of the row at py (within area) whose centres are inside; false when none.
    bool Span(double py, const IRect& area, int& xs, int& xe) const {
        double lo = area.Left, hi = area.Right;
        bool empty = false;
        // Whether the ends need the exact test: a row along an edge, a nearly level edge, or a
        // crossing that close to a pixel centre.
        bool doubtful = NearlyLevel;
        for (int k = 0; k < 3; ++k) {
            const Point& from = P[Next[k][0]];
            if (SA[k] != 0.0) {
                const double x = from.X + (py - from.Y) * M[k];
                if (SA[k] > 0.0)
                    lo = std::max(lo, x);
                else
                    hi = std::min(hi, x);
            } else if (Sign * E[k] * (py - from.Y) < 0.0) {
                empty = true;
            } else {
                doubtful = true;
            }
        }
        if (empty || lo > hi + 1.0)
            return false;
        // Here lo and hi lie within the area give or take a pixel, so whole numbers hold them.
        const double from = lo - 0.5, to = hi - 0.5;
        const int first = CeilOf(from), last = FloorOf(to);
        const auto clear = [](double gap) { return gap > 1e-6 && gap < 1.0 - 1e-6; };
        if (!doubtful && clear(first - from) && clear(to - last)) {
            // A centre x + 0.5 strictly between the crossings.
            xs = std::max(area.Left, first);
            xe = std::min(area.Right - 1, last);
        } else {
            xs = std::max(area.Left, FloorOf(from));
            xe = std::min(area.Right - 1, CeilOf(to));
            while (xs <= xe && !Inside(xs, py))
                ++xs;
            while (xe >= xs && !Inside(xe, py))
                --xe;
        }
        return xs <= xe;
    }
};

// Triangle t (corners i, mapped to p, texels uv) and the next one, when they make a quad of one
// colour and one map to texels, filled as one polygon: one call for an upright rectangle, one a
// row otherwise, not two a row. False when they do not, and nothing is drawn.
bool FillQuad(Compositor& compositor, const Affine& toTexels, const Vertices& mesh, const Affine& matrix, size_t t,
              const size_t i[3], const Point p[3], const Point uv[3], const IRect& area, ScaledLayers* scaled,
              int width, int height) {
    const auto& indices = mesh.Indices();
    const auto& colors = mesh.Colors();
    const size_t j[3] = {indices[t + 3], indices[t + 4], indices[t + 5]};
    const auto inFirst = [&i](size_t v) { return v == i[0] || v == i[1] || v == i[2]; };
    const int shared = inFirst(j[0]) + inFirst(j[1]) + inFirst(j[2]);
    const size_t d = !inFirst(j[0]) ? j[0] : (!inFirst(j[1]) ? j[1] : j[2]);
    int lone = -1;
    for (int k = 0; k < 3; ++k)
        if (i[k] != j[0] && i[k] != j[1] && i[k] != j[2])
            lone = k;
    if (shared != 2 || lone < 0 || (!colors.empty() && colors[d] != colors[i[0]]))
        return false;
    const Point pd = matrix.Map(mesh.Positions()[d]);
    const Point uvd = mesh.TexCoords().empty() ? mesh.Positions()[d] : mesh.TexCoords()[d];
    const Point corners[4] = {p[lone], p[(lone + 1) % 3], pd, p[(lone + 2) % 3]};
    const std::optional<Quad> quad = Quad::Of(p, uv, corners, pd, uvd);
    if (!quad || !compositor.SetMap(toTexels * quad->ToLocal, area))
        return false;
    quad->Fill(compositor, area, scaled, width, height);
    return true;
}

} // namespace

void MeshRaster::Source::Stepped(float px0, double bu, double bv, const double cb[4], double start[4],
                                 double slope[4]) const {
    const float colour[4] = {First.R, First.G, First.B, First.A};
    for (int k = 0; k < 4; ++k) {
        if (Texture == nullptr) {
            start[k] = Uniform ? colour[k] : C[k].Slope * px0 + cb[k];
            slope[k] = Uniform ? 0.0 : C[k].Slope;
        } else {
            const float* m = Texture->Channels[k];
            start[k] = colour[k] * (m[0] * (U.Slope * px0 + bu) + m[1] * (V.Slope * px0 + bv) + m[2]);
            slope[k] = colour[k] * (m[0] * U.Slope + m[1] * V.Slope);
        }
    }
}

MeshRaster::Source::Row MeshRaster::Source::At(double py) const {
    Row row;
    row.SU = U.Slope;
    row.BU = U.PerRow * py + U.Base;
    row.SV = V.Slope;
    row.BV = V.PerRow * py + V.Base;
    for (int k = 0; k < 4; ++k) {
        row.CS[k] = C[k].Slope;
        row.CB[k] = C[k].PerRow * py + C[k].Base;
    }
    return row;
}

void MeshRaster::ShadeRun(uint8_t* row, int left, int right, const Source& source, const Source::Row& terms,
                          BlendMode mode) {
    constexpr int Run = 128;
    float shade[Run * 4];
    float shaded[Run * 4];
    uint8_t bytes[Run * 4];
    for (int x0 = left; x0 <= right; x0 += Run) {
        const int n = std::min(Run, right - x0 + 1);
        const float px0 = static_cast<float>(x0) + 0.5f;
        if (source.Steps) {
            double start[4], slope[4];
            source.Stepped(px0, terms.BU, terms.BV, terms.CB, start, slope);
            if (SteppedRun(row + static_cast<size_t>(x0) * 4, bytes, start, slope, n, mode))
                continue;
        }
        if (source.Uniform) {
            for (int j = 0; j < n; ++j) {
                shade[j * 4] = source.First.R;
                shade[j * 4 + 1] = source.First.G;
                shade[j * 4 + 2] = source.First.B;
                shade[j * 4 + 3] = source.First.A;
            }
        } else {
            // A pixel's four channels side by side, so the loop is one vector step a pixel.
            float start[4], slope[4];
            for (int k = 0; k < 4; ++k) {
                start[k] = static_cast<float>(terms.CS[k] * px0 + terms.CB[k]);
                slope[k] = static_cast<float>(terms.CS[k]);
            }
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < 4; ++k)
                    shade[j * 4 + k] = start[k] + slope[k] * static_cast<float>(j);
        }
        if (source.Texture != nullptr) {
            const Sampler& sampler = *source.Texture;
            const Point at{static_cast<float>(terms.SU * px0 + terms.BU), static_cast<float>(terms.SV * px0 + terms.BV)};
            const Point step{static_cast<float>(terms.SU), static_cast<float>(terms.SV)};
            if (sampler.Effect != nullptr) {
                const Shader::Data& d = sampler.Effect->GetData();
                d.Effect->Cpu()(at, step, d.Uniforms, std::span<float>(shaded, static_cast<size_t>(n) * 4));
            } else {
                for (int j = 0; j < n; ++j) {
                    const Colour t = Sample(sampler, at.X + step.X * static_cast<float>(j),
                                            at.Y + step.Y * static_cast<float>(j));
                    shaded[j * 4] = t.R;
                    shaded[j * 4 + 1] = t.G;
                    shaded[j * 4 + 2] = t.B;
                    shaded[j * 4 + 3] = t.A;
                }
            }
            for (int j = 0; j < n * 4; ++j)
                shade[j] *= shaded[j];
        }
        // In whole steps; written as max and min (NaN to 0) so the compiler makes the loop parallel.
        for (int j = 0; j < n * 4; ++j) {
            float q = shade[j] * 255.0f + 0.5f;
            q = q > 0.0f ? q : 0.0f;
            q = q < 255.0f ? q : 255.0f;
            bytes[j] = static_cast<uint8_t>(static_cast<int>(q));
        }
        BlendRun(row + static_cast<size_t>(x0) * 4, bytes, n, mode);
    }
}

int MeshRaster::NextRowMeeting(int y, int end, int left, int right) const {
    const int tile = region_->Tile();
    for (; y < end; y = (y / tile + 1) * tile) {
        const std::span<const TileRegion::Run> runs = region_->RunsAt(y);
        const auto run = std::partition_point(runs.begin(), runs.end(),
                                              [left](const TileRegion::Run& r) { return r.Right <= left; });
        if (run != runs.end() && run->Left <= right)
            return y;
    }
    return end;
}

void MeshRaster::DrawVertices(const Vertices& mesh, const Paint& paint, const Affine& matrix, const IRect& clip,
                              std::span<const std::vector<Point>> paths, const std::vector<uint32_t>* triangles) {
    const auto& positions = mesh.Positions();
    const auto& texCoords = mesh.TexCoords();
    const auto& colors = mesh.Colors();
    const auto& indices = mesh.Indices();
    const IRect area = IRect::Intersect(clip, {0, 0, width_, height_});
    if (area.IsEmpty()) {
        return;
    }
    const float paintAlpha = Unit(paint.Color, 24);
    const Colour fallback{Unit(paint.Color, 16) * paintAlpha, Unit(paint.Color, 8) * paintAlpha,
                          Unit(paint.Color, 0) * paintAlpha, paintAlpha};
    auto colourOf = [&](size_t i) {
        if (colors.empty()) {
            return fallback;
        }
        const uint32_t c = colors[i];
        return Colour{Unit(c, 16), Unit(c, 8), Unit(c, 0), Unit(c, 24)};
    };

    std::optional<Sampler> sampler;
    if (paint.Shader)
        sampler = Prepare(*paint.Shader);
    // Image triangles in one colour go to pixman a span at a time.
    std::optional<Compositor> compositor;
    if (sampler && sampler->Texels != nullptr && Compositor::Takes(paint.Blend)) {
        compositor.emplace(sampler->Picture, sampler->Texels, sampler->Width, sampler->Height, sampler->TileX == TileMode::Repeat,
                           sampler->Filter == FilterMode::Nearest, pixels_.data(), width_, height_, paint.Blend,
                           RegionWithin(area), region_);
        if (!compositor->Ready())
            compositor.reset();
    }
    const PathRows pathRows(paths);
    // Whether triangle t lies wholly outside the rows or columns drawn (another strip's).
    const auto outside = [&](size_t t) {
        const Point a = matrix.Map(positions[indices[t]]), b = matrix.Map(positions[indices[t + 1]]),
                    c = matrix.Map(positions[indices[t + 2]]);
        return std::max({a.Y, b.Y, c.Y}) + 0.5f < static_cast<float>(area.Top) ||
               std::min({a.Y, b.Y, c.Y}) - 0.5f > static_cast<float>(area.Bottom) ||
               std::max({a.X, b.X, c.X}) + 0.5f < static_cast<float>(area.Left) ||
               std::min({a.X, b.X, c.X}) - 0.5f > static_cast<float>(area.Right);
    };
    const size_t count = triangles != nullptr ? triangles->size() : indices.size() / 3;
    size_t unseen = 0; // the first index no triangle drawn has taken
    for (size_t k = 0; k < count; ++k) {
        const size_t t = triangles != nullptr ? (*triangles)[k] : k * 3;
        if (t < unseen || t + 2 >= indices.size())
            continue;
        unseen = t + 3;
        // A triangle outside costs no setup, unless the next one, inside, may make a quad with it:
        // the quad is drawn with the first triangle's map, and a strip must draw what the whole does.
        if (outside(t) && (t + 5 >= indices.size() || outside(t + 3)))
            continue;
        const size_t i[3] = {indices[t], indices[t + 1], indices[t + 2]};
        const Point p[3] = {matrix.Map(positions[i[0]]), matrix.Map(positions[i[1]]), matrix.Map(positions[i[2]])};
        const double area2 = Edge(p[0], p[1], p[2].X, p[2].Y);
        if (area2 == 0.0 || !std::isfinite(area2)) {
            continue;
        }
        const Point uv[3] = {texCoords.empty() ? positions[i[0]] : texCoords[i[0]],
                             texCoords.empty() ? positions[i[1]] : texCoords[i[1]],
                             texCoords.empty() ? positions[i[2]] : texCoords[i[2]]};
        const Colour c[3] = {colourOf(i[0]), colourOf(i[1]), colourOf(i[2])};

        const bool uniform = c[0].R == c[1].R && c[0].R == c[2].R && c[0].G == c[1].G && c[0].G == c[2].G &&
                             c[0].B == c[1].B && c[0].B == c[2].B && c[0].A == c[1].A && c[0].A == c[2].A;
        bool spans = false;
        if (compositor && uniform) {
            if (const std::optional<Affine> toLocal = PixelsToLocal(p, uv)) {
                spans = compositor->SetMap(sampler->ToTexels * *toLocal, area);
                if (spans)
                    compositor->SetColour(colors.empty() ? PackedFallback(paint.Color) : colors[i[0]]);
            }
        }
        if (spans && paths.empty() && t + 5 < indices.size() &&
            FillQuad(*compositor, sampler->ToTexels, mesh, matrix, t, i, p, uv, area, scaled_, width_, height_)) {
            unseen = t + 6;
            continue;
        }
        const float minY = std::min({p[0].Y, p[1].Y, p[2].Y}), maxY = std::max({p[0].Y, p[1].Y, p[2].Y});
        const int y0 = std::max(area.Top, static_cast<int>(std::floor(minY - 0.5f)));
        const int y1 = std::min(area.Bottom, static_cast<int>(std::ceil(maxY + 0.5f)));
        const Edges edges(p, area2);
        // Each attribute as a plane over the pixels, made once a triangle.
        Source source;
        source.Texture = sampler ? &*sampler : nullptr;
        source.Uniform = uniform;
        source.First = c[0];
        if (!spans) {
            if (paint.Shader) {
                source.U = edges.PlaneOf<Plane>(uv[0].X, uv[1].X, uv[2].X);
                source.V = edges.PlaneOf<Plane>(uv[0].Y, uv[1].Y, uv[2].Y);
            }
            if (!uniform) {
                source.C[0] = edges.PlaneOf<Plane>(c[0].R, c[1].R, c[2].R);
                source.C[1] = edges.PlaneOf<Plane>(c[0].G, c[1].G, c[2].G);
                source.C[2] = edges.PlaneOf<Plane>(c[0].B, c[1].B, c[2].B);
                source.C[3] = edges.PlaneOf<Plane>(c[0].A, c[1].A, c[2].A);
            }
        }
        // Sources affine along the row (a colour, a ramp of colours, one colour times an affine
        // effect) are stepped in whole numbers; the rest are made in floating point.
        source.Steps = !sampler || (uniform && sampler->Steps);
        // A triangle whose source is one colour all over (a colour, or a colour times an effect
        // constant on it: the inside of a filled shape) has it found once, not once a run. Its slopes
        // and row terms are zero, so a run anywhere would make the same sums.
        Flat flat = Flat::Blend;
        uint32_t flatPixel = 0;
        if (!spans && source.Steps && uniform &&
            (!sampler || (source.U.Slope == 0.0 && source.V.Slope == 0.0 && source.U.PerRow == 0.0 &&
                          source.V.PerRow == 0.0))) {
            const double none[4] = {};
            double start[4], slope[4];
            source.Stepped(0.5f, source.U.Base, source.V.Base, none, start, slope);
            int32_t q[4], d[4];
            if (Steps(start, slope, 1, q, d) && (d[0] | d[1] | d[2] | d[3]) == 0)
                flat = FlatRun(q, paint.Blend, flatPixel);
        }
        if (flat == Flat::Pass)
            continue; // blending it changes no pixel
        // Bands of rows where the region has nothing under the triangle are passed over whole.
        const float minX = std::min({p[0].X, p[1].X, p[2].X}), maxX = std::max({p[0].X, p[1].X, p[2].X});
        const int left = FloorOf(std::clamp(minX, area.Left - 2.0f, area.Right + 2.0f)) - 1;
        const int right = CeilOf(std::clamp(maxX, area.Left - 2.0f, area.Right + 2.0f)) + 1;
        int bandEnd = y0; // the rows before it meet the region
        for (int y = y0; y < y1; ++y) {
            if (y >= bandEnd && region_ != nullptr) {
                y = NextRowMeeting(y, y1, left, right);
                if (y >= y1)
                    break;
                bandEnd = (y / region_->Tile() + 1) * region_->Tile();
            }
            const double py = y + 0.5;
            int xs = 0, xe = -1;
            if (!edges.Span(py, area, xs, xe) || (!paths.empty() && !pathRows.Narrow(py, xs, xe)))
                continue;
            if (spans) {
                compositor->Fill({xs, y, xe + 1, y + 1});
                continue;
            }
            uint8_t* row = &pixels_[static_cast<size_t>(y) * width_ * 4];
            if (flat == Flat::Write) {
                ForEachRun(y, xs, xe, [&](int left, int right) {
                    std::fill_n(reinterpret_cast<uint32_t*>(row) + left, right - left + 1, flatPixel);
                });
                continue;
            }
            const Source::Row terms = source.At(py);
            ForEachRun(y, xs, xe, [&](int left, int right) { ShadeRun(row, left, right, source, terms, paint.Blend); });
        }
    }
}

bool MeshRaster::SteppedRun(uint8_t* pixels, uint8_t* scratch, const double start[4], const double slope[4],
                            int count, BlendMode mode) {
    int32_t q[4], d[4];
    if (!Steps(start, slope, count, q, d))
        return false;
    if (d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == 0) {
        // One colour the whole run: written, or passed over where blending it changes nothing,
        // without making its sources.
        uint32_t v = 0;
        switch (FlatRun(q, mode, v)) {
        case Flat::Write:
            std::fill_n(reinterpret_cast<uint32_t*>(pixels), count, v);
            return true;
        case Flat::Pass:
            return true;
        case Flat::Blend:
            break;
        }
    }
    if (mode == BlendMode::Src) {
        SteppedSources(pixels, q, d, count);
        return true;
    }
    SteppedSources(scratch, q, d, count);
    BlendRun(pixels, scratch, count, mode);
    return true;
}

void MeshRaster::SteppedSources(uint8_t* bytes, const int32_t first[4], const int32_t step[4], int count) {
    int32_t q[4] = {first[0], first[1], first[2], first[3]};
    const int32_t* d = step;
    int i = 0;
#if defined(__SSE2__)
    // Four pixels a step: the sums shifted to bytes, packed with saturation to 0..255.
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i d4 = _mm_slli_epi32(dv, 2);
    __m128i q0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    __m128i q1 = _mm_add_epi32(q0, dv);
    __m128i q2 = _mm_add_epi32(q1, dv);
    __m128i q3 = _mm_add_epi32(q2, dv);
    for (; i + 4 <= count; i += 4) {
        const __m128i lo = _mm_packs_epi32(_mm_srai_epi32(q0, 16), _mm_srai_epi32(q1, 16));
        const __m128i hi = _mm_packs_epi32(_mm_srai_epi32(q2, 16), _mm_srai_epi32(q3, 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + static_cast<size_t>(i) * 4), _mm_packus_epi16(lo, hi));
        q0 = _mm_add_epi32(q0, d4);
        q1 = _mm_add_epi32(q1, d4);
        q2 = _mm_add_epi32(q2, d4);
        q3 = _mm_add_epi32(q3, d4);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), q0);
#endif
    int64_t v[4] = {q[0], q[1], q[2], q[3]};
    for (; i < count; ++i)
        for (int k = 0; k < 4; ++k) {
            bytes[i * 4 + k] = static_cast<uint8_t>(std::clamp<int64_t>(v[k] >> 16, 0, 255));
            v[k] += d[k];
        }
}

void MeshRaster::BlendRun(uint8_t* pixels, const uint8_t* source, int count, BlendMode mode) {
    // In whole steps of 1/255, rounded as the GL canvas's 8-bit target rounds.
    const auto times = [](int a, int b) {
        const int t = a * b + 128;
        return (t + (t >> 8)) >> 8; // a·b/255, rounded
    };
    const int n = count * 4;
    switch (mode) {
    case BlendMode::Src:
        std::copy_n(source, n, pixels);
        return;
    case BlendMode::SrcOver: {
        int i = 0;
#if defined(__SSE2__)
        // Four pixels a step in 16-bit lanes, the same sums as below.
        const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
        const auto under = [&](__m128i target, __m128i src) {
            const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
            __m128i t = _mm_add_epi16(_mm_mullo_epi16(target, _mm_sub_epi16(full, alpha)), half);
            return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        };
        for (; i + 16 <= n; i += 16) {
            const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
            const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
            const __m128i lo = under(_mm_unpacklo_epi8(target, zero), _mm_unpacklo_epi8(src, zero));
            const __m128i hi = under(_mm_unpackhi_epi8(target, zero), _mm_unpackhi_epi8(src, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_adds_epu8(src, _mm_packus_epi16(lo, hi)));
        }
#endif
        for (; i < n; ++i) {
            const int rest = 255 - source[(i & ~3) + 3];
            pixels[i] = static_cast<uint8_t>(std::min(255, source[i] + times(pixels[i], rest)));
        }
        return;
    }
    case BlendMode::Plus:
        for (int i = 0; i < n; ++i)
            pixels[i] = static_cast<uint8_t>(std::min(255, source[i] + pixels[i]));
        return;
    case BlendMode::DstIn:
        for (int i = 0; i < n; ++i)
            pixels[i] = static_cast<uint8_t>(times(pixels[i], source[(i & ~3) + 3]));
        return;
    case BlendMode::Modulate:
        for (int i = 0; i < n; ++i)
            pixels[i] = static_cast<uint8_t>(times(pixels[i], source[i]));
        return;
    }
}

} // namespace lumbrix::canvas
