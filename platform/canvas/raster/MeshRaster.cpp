/*
 * A CPU rasterizer with the same drawing rules as the GL canvas, over a premultiplied RGBA byte
 * buffer. Pixels are tested at their centres against a clip rectangle and a list of convex clip
 * paths. DrawVertices walks each triangle's padded bounding box, uses a top-left rule so shared
 * edges cover pixels once, and interpolates colours and texture coordinates barycentrically.
 * Colours are multiplied by Sample's shader colour, then Blend writes them with the paint's mode.
 * Composite blends a same-sized raster through the clip paths.
 */
#include "platform/canvas/raster/MeshRaster.h"

#include "platform/canvas/Image.h"
#include "platform/canvas/RuntimeEffect.h"
#include "platform/canvas/Shader.h"

#include "engine/util/Exceptions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lumbrix::canvas {

namespace {

float Unit(uint32_t argb, int shift) {
    // One 8-bit channel scaled to 0..1. For 0x80FF0000 at shift 24, it gives 128/255 ≈ 0.502.
    return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f;
}

// Twice the signed area of (a, b, p): positive when p lies left of a→b in y-down pixels.
double Edge(const Point& a, const Point& b, double px, double py) {
    // The cross product of a→b and a→p, done in double so nearly collinear points keep their sign.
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

// Repeat wraps negatives upward, so -1 in size 4 gives 3. Any other tile mode clamps, so -1 gives
// 0 and 5 gives 3.
int Wrap(int i, int size, TileMode mode) {
    if (mode == TileMode::Repeat) {
        i %= size;
        return i < 0 ? i + size : i;
    }
    return std::clamp(i, 0, size - 1);
}

// Whether the pixel centre lies inside the convex polygon, its edges decided as a triangle's are.
bool InsideConvex(const std::vector<Point>& polygon, double px, double py) {
    const size_t n = polygon.size();
    if (n < 3) {
        return false;
    }
    // The shoelace sum gives the winding. A positive sum is clockwise on a y-down screen and picks
    // the edge sign that means inside.
    double twiceArea = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % n];
        twiceArea += static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
    }
    // Fewer than three points, or a zero-area polygon, contain no pixel, so such a clip path hides
    // everything.
    if (twiceArea == 0.0) {
        return false;
    }
    const bool clockwise = twiceArea > 0.0;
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

uint8_t ToByte(float v) {
    // Clamps before rounding, so additive results above 1 saturate at 255. For example, 0.502 ×
    // 255 rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

MeshRaster::MeshRaster(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4) {
    if (width <= 0 || height <= 0) {
        throw tarvel2d::ArgumentOutOfRangeException("width", "A raster needs a positive size.");
    }
}

void MeshRaster::Clear(uint32_t argb, const IRect& clip) {
    // The fill is premultiplied first. For example, 0x80FF0000 stores bytes 128,0,0,128 in R, G,
    // B, A order. An empty intersection writes nothing.
    const IRect area = IRect::Intersect(clip, {0, 0, width_, height_});
    const float a = Unit(argb, 24);
    const uint8_t c[4] = {ToByte(Unit(argb, 16) * a), ToByte(Unit(argb, 8) * a), ToByte(Unit(argb, 0) * a),
                          ToByte(a)};
    for (int y = area.Top; y < area.Bottom; ++y) {
        for (int x = area.Left; x < area.Right; ++x) {
            std::copy(c, c + 4, &pixels_[(static_cast<size_t>(y) * width_ + x) * 4]);
        }
    }
}

MeshRaster::Colour MeshRaster::Sample(const Shader& shader, Point local) const {
    const Shader::Data& d = shader.GetData();
    // Runtime effects are drawn only through their CPU function. Without one, only image shaders
    // are accepted.
    if (shader.GetKind() == Shader::Kind::Runtime && d.Effect && d.Effect->Cpu()) {
        const std::array<float, 4> c = d.Effect->Cpu()(local, d.Uniforms);
        return {c[0], c[1], c[2], c[3]};
    }
    if (shader.GetKind() != Shader::Kind::Image) {
        throw tarvel2d::NotSupportedException("The raster draws image shaders and effects with a CPU form only.");
    }
    const Image& image = *d.Image;
    if (!image.HasPixels()) {
        throw tarvel2d::InvalidOperationException("The raster needs the image's pixels.");
    }
    const std::span<const uint8_t> texels = image.Pixels();
    const int w = image.Width(), h = image.Height();
    // The local point is taken back into image texels through the inverse of the shader's local
    // matrix. A singular matrix falls back to the identity.
    const Point at = Invert(d.LocalMatrix).Map(local);
    auto texel = [&](int x, int y) {
        const uint8_t* t = &texels[(static_cast<size_t>(Wrap(y, h, d.TileY)) * w + Wrap(x, w, d.TileX)) * 4];
        return Colour{t[0] / 255.0f, t[1] / 255.0f, t[2] / 255.0f, t[3] / 255.0f};
    };
    if (d.Filter == FilterMode::Nearest) {
        return texel(static_cast<int>(std::floor(at.X)), static_cast<int>(std::floor(at.Y)));
    }
    // Texel centres lie at half units. at.X 1.5 gives x0 1 with tx 0, which is exactly texel 1,
    // while at.X 2.0 gives tx 0.5, an even mix of texels 1 and 2.
    const float fx = at.X - 0.5f, fy = at.Y - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const Colour a = texel(x0, y0), b = texel(x0 + 1, y0), c = texel(x0, y0 + 1), e = texel(x0 + 1, y0 + 1);
    auto mix = [tx, ty](float p, float q, float r, float s) {
        return (p * (1 - tx) + q * tx) * (1 - ty) + (r * (1 - tx) + s * tx) * ty;
    };
    return {mix(a.R, b.R, c.R, e.R), mix(a.G, b.G, c.G, e.G), mix(a.B, b.B, c.B, e.B), mix(a.A, b.A, c.A, e.A)};
}

// Source and destination are both premultiplied and combined channel by channel. SrcOver of a
// half-alpha source over an opaque pixel adds half of the destination. Plus may exceed 1 and is
// clamped by ToByte.
void MeshRaster::Blend(uint8_t* pixel, const Colour& s, BlendMode mode) const {
    const float d[4] = {pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f, pixel[3] / 255.0f};
    float out[4];
    const float src[4] = {s.R, s.G, s.B, s.A};
    for (int k = 0; k < 4; ++k) {
        switch (mode) {
        case BlendMode::Src:
            out[k] = src[k];
            break;
        case BlendMode::SrcOver:
            out[k] = src[k] + d[k] * (1.0f - s.A);
            break;
        case BlendMode::Plus:
            out[k] = src[k] + d[k];
            break;
        case BlendMode::DstIn:
            out[k] = d[k] * s.A;
            break;
        case BlendMode::Modulate:
            out[k] = src[k] * d[k];
            break;
        }
    }
    for (int k = 0; k < 4; ++k) {
        pixel[k] = ToByte(out[k]);
    }
}

bool MeshRaster::Inside(std::span<const std::vector<Point>> paths, double px, double py) {
    // A pixel must lie inside every clip path. An empty list clips nothing.
    for (const std::vector<Point>& path : paths) {
        if (!InsideConvex(path, px, py)) {
            return false;
        }
    }
    return true;
}

void MeshRaster::Composite(const MeshRaster& source, const IRect& area, BlendMode mode,
                           std::span<const std::vector<Point>> paths) {
    // Pixels are matched by index, so both rasters must share one size.
    if (source.width_ != width_ || source.height_ != height_) {
        throw tarvel2d::ArgumentException("The rasters differ in size.", "source");
    }
    const IRect in = IRect::Intersect(area, {0, 0, width_, height_});
    for (int y = in.Top; y < in.Bottom; ++y) {
        for (int x = in.Left; x < in.Right; ++x) {
            // Clip paths are tested at pixel centres, the same rule used by DrawVertices.
            if (!Inside(paths, x + 0.5, y + 0.5)) {
                continue;
            }
            const size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
            const uint8_t* s = &source.pixels_[i];
            Blend(&pixels_[i], {s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f, s[3] / 255.0f}, mode);
        }
    }
}

void MeshRaster::DrawVertices(const Vertices& mesh, const Paint& paint, const Affine& matrix, const IRect& clip,
                              std::span<const std::vector<Point>> paths) {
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
    // Without per-vertex colours, every vertex takes the paint colour premultiplied by its alpha.
    // Mesh colours are read straight from their ARGB channels.
    auto colourOf = [&](size_t i) {
        if (colors.empty()) {
            return fallback;
        }
        const uint32_t c = colors[i];
        return Colour{Unit(c, 16), Unit(c, 8), Unit(c, 0), Unit(c, 24)};
    };

    // Indices are used three at a time, and one or two trailing indices are ignored.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const size_t i[3] = {indices[t], indices[t + 1], indices[t + 2]};
        const Point p[3] = {matrix.Map(positions[i[0]]), matrix.Map(positions[i[1]]), matrix.Map(positions[i[2]])};
        const double area2 = Edge(p[0], p[1], p[2].X, p[2].Y);
        // Degenerate or non-finite triangles are skipped, since area2 is the divisor of the
        // barycentric weights below.
        if (area2 == 0.0 || !std::isfinite(area2)) {
            continue;
        }
        const bool clockwise = area2 > 0.0;
        // own[k] belongs to the edge opposite vertex k, matching the order of w below.
        const bool own[3] = {TopLeft(p[1], p[2], clockwise), TopLeft(p[2], p[0], clockwise),
                             TopLeft(p[0], p[1], clockwise)};
        // Without texture coordinates, the shader is sampled at the untransformed vertex
        // positions.
        const Point uv[3] = {texCoords.empty() ? positions[i[0]] : texCoords[i[0]],
                             texCoords.empty() ? positions[i[1]] : texCoords[i[1]],
                             texCoords.empty() ? positions[i[2]] : texCoords[i[2]]};
        const Colour c[3] = {colourOf(i[0]), colourOf(i[1]), colourOf(i[2])};

        const float minX = std::min({p[0].X, p[1].X, p[2].X}), maxX = std::max({p[0].X, p[1].X, p[2].X});
        const float minY = std::min({p[0].Y, p[1].Y, p[2].Y}), maxY = std::max({p[0].Y, p[1].Y, p[2].Y});
        // The bounding box is widened by half a pixel, then clamped to the clip, so every pixel
        // centre the triangle can own is visited.
        const int x0 = std::max(area.Left, static_cast<int>(std::floor(minX - 0.5f)));
        const int x1 = std::min(area.Right, static_cast<int>(std::ceil(maxX + 0.5f)));
        const int y0 = std::max(area.Top, static_cast<int>(std::floor(minY - 0.5f)));
        const int y1 = std::min(area.Bottom, static_cast<int>(std::ceil(maxY + 0.5f)));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                // Weights of the vertices opposite each edge, all of the triangle's sign inside it.
                double w[3] = {Edge(p[1], p[2], px, py), Edge(p[2], p[0], px, py), Edge(p[0], p[1], px, py)};
                bool inside = true;
                for (int k = 0; k < 3 && inside; ++k) {
                    const double v = clockwise ? w[k] : -w[k];
                    inside = v > 0.0 || (v == 0.0 && own[k]);
                }
                if (!inside || !Inside(paths, px, py)) {
                    continue;
                }
                // Dividing the edge values by twice the triangle's area gives barycentric weights
                // summing to 1. At a vertex, that vertex's weight is 1 and the others are 0.
                for (double& v : w) {
                    v /= area2;
                }
                auto lerp = [&w](float a, float b, float e) {
                    return static_cast<float>(w[0] * a + w[1] * b + w[2] * e);
                };
                Colour colour{lerp(c[0].R, c[1].R, c[2].R), lerp(c[0].G, c[1].G, c[2].G),
                              lerp(c[0].B, c[1].B, c[2].B), lerp(c[0].A, c[1].A, c[2].A)};
                if (paint.Shader) {
                    const Colour s = Sample(*paint.Shader, {lerp(uv[0].X, uv[1].X, uv[2].X), lerp(uv[0].Y, uv[1].Y, uv[2].Y)});
                    // The interpolated colour is multiplied by the shader sample channel by
                    // channel, so an untinted white mesh shows the shader as it is.
                    colour = {colour.R * s.R, colour.G * s.G, colour.B * s.B, colour.A * s.A};
                }
                Blend(&pixels_[(static_cast<size_t>(y) * width_ + x) * 4], colour, paint.Blend);
            }
        }
    }
}

} // namespace lumbrix::canvas
