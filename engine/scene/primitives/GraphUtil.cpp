/*
 * Builds and draws the vertex arrays of soft primitives: fans, closed bands with a faded outer
 * edge, quadratic Bezier outlines and circles. Position and colour helpers write through a
 * bounds-checked At, so an array that is too short throws instead of being grown. The draw
 * functions read the renderer, matrix and state that PrimitivesDrawing holds for the node being
 * drawn, and they index the vertices with two shared index buffers. Those buffers are rebuilt only
 * when a draw needs more indices than they already hold.
 */
#include "engine/scene/primitives/GraphUtil.h"

#include "engine/graphics/IRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/primitives/PrimitivesDrawing.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"
#include "engine/util/Maths.h"

#include <cmath>

namespace tarvel2d {

namespace {

// Shared by every primitive draw; they only grow.
std::vector<uint16_t> listIndices;
// Both buffers are replaced by a larger one on demand and never shrink, so after a big draw a
// later small draw uses only a prefix of them.
std::vector<uint16_t> stripIndices;

// Takes a signed index so that a negative result of index arithmetic is rejected too, rather than
// wrapping to a huge size_t.
template <typename T> T& At(std::span<T> items, long index) {
    if (index < 0 || static_cast<size_t>(index) >= items.size()) {
        throw IndexOutOfRangeException();
    }
    return items[static_cast<size_t>(index)];
}

void SetPosition(std::span<Vertex> vertices, long index, Vector2 p) {
    At(vertices, index).Position = Vector3{p.X, p.Y, 0.0f};
}

void SetVertexColor(std::span<Vertex> vertices, long index, Color color) {
    At(vertices, index).Color = color;
}

// Every draw looks the renderer up again, so drawing outside PrimitivesNode::Draw fails here and
// not inside the renderer.
IRenderer& Renderer() {
    IRenderer* renderer = PrimitivesDrawing::CurrentRenderer();
    if (renderer == nullptr) {
        throw InvalidOperationException("Primitives are drawn only inside a primitive node's draw.");
    }
    return *renderer;
}

// Signed per-channel colour arithmetic: a difference scaled with truncation toward zero, then
// added back through the clamping constructor.
struct ChannelDiff {
    int R, G, B, A;
};

ChannelDiff Sub(Color a, Color b) {
    return {a.R() - b.R(), a.G() - b.G(), a.B() - b.B(), a.A() - b.A()};
}

ChannelDiff Scale(ChannelDiff d, float k) {
    auto channel = [k](int v) { return static_cast<int>(static_cast<float>(v) * k); };
    return {channel(d.R), channel(d.G), channel(d.B), channel(d.A)};
}

Color Add(Color c, ChannelDiff d) {
    return {c.R() + d.R, c.G() + d.G, c.B() + d.B, c.A() + d.A};
}

} // namespace

// n vertices make n - 2 triangles. For example, 5 vertices give 3 triangles and 9 indices: 0,1,2 /
// 2,1,3 / 2,3,4.
void GraphUtil::DrawTriangleStrip(std::span<const Vertex> vertices) {
    const int n = static_cast<int>(vertices.size());
    if (n < 3) {
        return;
    }
    const int triangles = n - 2;
    // A cached buffer that is longer than needed is kept; only the first 3 * triangles indices are
    // passed on.
    if (static_cast<int>(stripIndices.size()) < 3 * triangles) {
        stripIndices = CreateStripIndices(triangles);
    }
    Renderer().DrawTriangles(vertices, n, stripIndices, 3 * triangles, PrimitivesDrawing::CurrentMatrix(),
                             PrimitivesDrawing::CurrentState());
}

void GraphUtil::DrawTriangleList(std::span<const Vertex> vertices) {
    const int n = static_cast<int>(vertices.size());
    // Trailing vertices that do not complete a triangle are left out of the index count. For
    // example, 7 vertices give 2 triangles.
    const int triangles = n / 3;
    if (triangles == 0) {
        return;
    }
    if (static_cast<int>(listIndices.size()) < 3 * triangles) {
        listIndices = CreateListIndices(3 * triangles);
    }
    Renderer().DrawTriangles(vertices, n, listIndices, 3 * triangles, PrimitivesDrawing::CurrentMatrix(),
                             PrimitivesDrawing::CurrentState());
}

std::vector<uint16_t> GraphUtil::CreateListIndices(int count) {
    // A negative count gives an empty buffer rather than a huge allocation.
    std::vector<uint16_t> indices(static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<uint16_t>(i);
    }
    return indices;
}

std::vector<uint16_t> GraphUtil::CreateStripIndices(int triangles) {
    std::vector<uint16_t> indices(static_cast<size_t>(std::max(triangles, 0)) * 3);
    for (int i = 0; i < triangles; ++i) {
        // Odd triangles swap their first two indices. This undoes the winding flip that
        // consecutive strip triangles would otherwise have.
        const bool even = i % 2 == 0;
        indices[3 * i] = static_cast<uint16_t>(even ? i : i + 1);
        indices[3 * i + 1] = static_cast<uint16_t>(even ? i + 1 : i);
        indices[3 * i + 2] = static_cast<uint16_t>(i + 2);
    }
    return indices;
}

void GraphUtil::CreateConvexTriangles(std::span<const Vector2> points, std::span<Vertex> vertices) {
    const long count = static_cast<long>(points.size());
    // The fan is pivoted on points[0]: triangle i is (p0, p(i+1), p(i+2)). Five points write 3
    // triangles, which is 9 vertices. Fewer than three points write nothing.
    for (long i = 0; i + 2 < count; ++i) {
        SetPosition(vertices, 3 * i, points[0]);
        SetPosition(vertices, 3 * i + 1, points[i + 1]);
        SetPosition(vertices, 3 * i + 2, points[i + 2]);
    }
}

void GraphUtil::CreateBezierPoints(std::span<const Vector2> points, int segments, std::span<Vector2> output) {
    const int count = static_cast<int>(points.size());
    // Even indices are anchors and the odd index after each one is its control point. With 4
    // points the spans are (0,1,2) and (2,3,0), because the end wraps to point 0 only when i
    // reaches count - 2.
    for (int i = 0; i < count - 1; i += 2) {
        const int end = i == count - 2 ? 0 : i + 2;
        // Each span writes segments points starting at output index i, without its end point.
        GetBezierPoints(points[i], points[i + 1], points[end], segments, false, i, output);
    }
}

void GraphUtil::GetBezierPoints(Vector2 p0, Vector2 p1, Vector2 p2, int segments, bool includeEnd, int first,
                                std::span<Vector2> output) {
    float t = 0.0f;
    // t grows by repeated addition, so after k steps it is only approximately k / segments.
    const float step = 1.0f / static_cast<float>(segments);
    for (int k = 0; k < segments; ++k) {
        const float u = 1.0f - t;
        // Computes the Bernstein form (1-t)^2 p0 + 2(1-t)t p1 + t^2 p2. Point k lies at t = k /
        // segments, so t = 0 gives p0 exactly.
        const auto uu = static_cast<float>(static_cast<double>(u) * u);
        At(output, first + k) = uu * p0 + 2.0f * u * t * p1 + t * t * p2;
        t += step;
    }
    if (includeEnd) {
        // The end point goes in the slot after the last sampled one, so the caller's array needs
        // segments + 1 entries from first.
        At(output, static_cast<long>(first) + segments) = p2;
    }
}

void GraphUtil::GetCircle(Vector2 centre, float radius, std::span<Vector2> output) {
    if (output.empty()) {
        return;
    }
    // The step divides the full turn by the number of points, so the last point stops one step
    // short of angle 0. For example, 4 points lie at 0, pi/2, pi and 3pi/2.
    const auto step = static_cast<float>(2.0 * Maths::PiDouble / static_cast<double>(output.size()));
    float angle = 0.0f;
    for (auto& point : output) {
        point = centre + radius * Vector2(std::cos(angle), std::sin(angle));
        angle += step;
    }
}

Vector2 GraphUtil::GetOutVertex(Vector2 a, Vector2 b, Vector2 c, float width) {
    // The chord turned a quarter to the right and scaled to the width: a square root instead of an
    // arctangent, a sine and a cosine (every soft edge's every point, every frame).
    const double dx = static_cast<double>(c.X) - static_cast<double>(a.X);
    const double dy = static_cast<double>(c.Y) - static_cast<double>(a.Y);
    const double length = std::sqrt(dx * dx + dy * dy);
    // A zero-length chord offsets straight down by width. This happens when a and c coincide, as
    // for both points of a two-point outline.
    if (length == 0.0) {
        return b + Vector2(0.0f, -width);
    }
    const double scale = static_cast<double>(width) / length;
    // (dy, -dx) is the chord turned a quarter clockwise. For example, a = (0,0), c = (2,0) and
    // width 1 give scale 0.5 and an offset of (0,-1).
    return b + Vector2(static_cast<float>(dy * scale), static_cast<float>(-dx * scale));
}

void GraphUtil::CreateGradientBorder(const std::vector<Vector2>& points, float width,
                                     std::span<Vertex> vertices) {
    CreateGradientBorderWidthVertices(points, width, vertices);
}

void GraphUtil::CreateGradientBorderWidthVertices(std::span<const Vector2> points, float width,
                                                  std::span<Vertex> vertices) {
    const long c = static_cast<long>(points.size());
    if (c < 2) {
        throw IndexOutOfRangeException();
    }
    auto out = [&](long j) {
        // The outer point of j uses its neighbours on both sides, with indices wrapping around the
        // closed outline.
        return GetOutVertex(points[(j - 1 + c) % c], points[j], points[(j + 1) % c], width);
    };
    // The first outer point is kept so that the last group can close the band without computing it
    // again.
    const Vector2 outFirst = out(0);
    Vector2 outCurrent = outFirst;
    for (long q = 0; q < c; ++q) {
        const long i1 = (q + 1) % c;
        const Vector2 outNext = i1 == 0 ? outFirst : out(i1);
        // Each point q gives two triangles: (p[q], p[q+1], out[q]) and (p[q+1], out[q], out[q+1]).
        // That makes 6 * points.size() vertices in all.
        SetPosition(vertices, 6 * q, points[q]);
        SetPosition(vertices, 6 * q + 1, points[i1]);
        SetPosition(vertices, 6 * q + 2, outCurrent);
        SetPosition(vertices, 6 * q + 3, points[i1]);
        SetPosition(vertices, 6 * q + 4, outCurrent);
        SetPosition(vertices, 6 * q + 5, outNext);
        outCurrent = outNext;
    }
}

void GraphUtil::CreateGradientBorderColors(std::span<Vertex> vertices, Color color) {
    Color faded = color;
    faded.SetA(0);
    // Only whole groups of six are coloured, and any trailing vertices keep their colours.
    // Indexing here is unchecked, but the group count stays inside the span.
    const size_t groups = vertices.size() / 6;
    for (size_t q = 0; q < groups; ++q) {
        Vertex* g = &vertices[6 * q];
        g[0].Color = g[1].Color = g[3].Color = color;
        g[2].Color = g[4].Color = g[5].Color = faded;
    }
}

void GraphUtil::CreateGradientColorsList(int count, Color inner, Color outer, std::span<Vertex> vertices) {
    // Unlike CreateGradientBorderColors, the number of groups comes from the caller, and each
    // write is bounds-checked.
    for (long q = 0; q < count; ++q) {
        for (long k : {0, 1, 3}) {
            SetVertexColor(vertices, 6 * q + k, inner);
        }
        for (long k : {2, 4, 5}) {
            SetVertexColor(vertices, 6 * q + k, outer);
        }
    }
}

void GraphUtil::CreateGradientColors(int first, int end, Color start, Color finish, Color outer,
                                     std::span<Vertex> vertices) {
    // An empty range has no step to compute (and 1 / 0 would make the step undefined).
    if (end <= first) {
        return;
    }
    // The step per group is the per-channel difference divided by the group count, truncated. For
    // example, red going from 0 to 100 over 3 groups steps by 33, so the inner line reaches 0, 33,
    // 66 and 99.
    const ChannelDiff step = Scale(Sub(finish, start), 1.0f / static_cast<float>(end - first));
    Color current = start;
    Color next = Add(start, step);
    for (long q = first; q < end; ++q) {
        // Vertex 0 takes the colour the previous group ended with, and vertices 1 and 3 take the
        // next colour. This keeps the inner line continuous across groups.
        SetVertexColor(vertices, 6 * q, current);
        SetVertexColor(vertices, 6 * q + 1, next);
        SetVertexColor(vertices, 6 * q + 3, next);
        for (long k : {2, 4, 5}) {
            SetVertexColor(vertices, 6 * q + k, outer);
        }
        current = next;
        next = Add(next, step);
    }
}

void GraphUtil::SetColor(std::span<Vertex> vertices, Color color) {
    for (auto& v : vertices) {
        v.Color = color;
    }
}

void GraphUtil::SetGradientColorsStrip(Color c1, Color c2, std::span<Vertex> vertices) {
    for (size_t i = 0; i < vertices.size(); ++i) {
        // Alternating colours across a strip puts c1 on one side and c2 on the other.
        vertices[i].Color = i % 2 == 0 ? c1 : c2;
    }
}

void GraphUtil::CreateTextureCoordsVerticesStep(int count, std::span<Vertex> vertices, float step) {
    for (long q = 0; q < count; ++q) {
        // Group q spans u from q*step to (q+1)*step. For example, step 0.25 gives group 2 the
        // range 0.5 to 0.75, and with LinearWrap sampling u may exceed 1.
        const float u0 = static_cast<float>(q) * step;
        const float u1 = u0 + step;
        // v is 0 for vertices 0, 1 and 5 and 1 for vertices 2, 3 and 4.
        const Vector2 uv[6] = {{u0, 0.0f}, {u1, 0.0f}, {u0, 1.0f}, {u0, 1.0f}, {u1, 1.0f}, {u1, 0.0f}};
        for (long k = 0; k < 6; ++k) {
            Vertex& v = At(vertices, 6 * q + k);
            v.TextureCoordinate = uv[k];
            v.Color = Color::White();
        }
    }
}

float GraphUtil::GetRootRotationRadians(const Node* node) {
    float sum = 0.0f;
    // The sum covers the node itself and every ancestor up to the root.
    for (; node != nullptr; node = node->Parent()) {
        sum += node->Rotation();
    }
    return sum;
}

Vector2 GraphUtil::StringToVector(std::string_view text) {
    // For example, "1.5,2,9" splits at the first comma into "1.5" and "2". Anything after a second
    // comma is dropped.
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        throw IndexOutOfRangeException();
    }
    const std::string_view rest = text.substr(comma + 1);
    // When no second comma follows, find returns npos and substr keeps the whole rest.
    const std::string_view second = rest.substr(0, rest.find(','));
    return {Invariant::ParseFloat(text.substr(0, comma)), Invariant::ParseFloat(second)};
}

} // namespace tarvel2d
