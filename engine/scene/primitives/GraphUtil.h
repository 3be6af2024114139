#pragma once

#include "engine/graphics/Vertex.h"
#include "engine/util/Color.h"
#include "engine/util/Vector2.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tarvel2d {

class Node;

// Stateless helpers that fill vertex arrays for soft shapes (fans, closed bands, gradients,
// Bezier outlines, circles) and draw finished arrays through the current primitive context.
//
// Output arrays are filled in place and never grown: one too short fails with
// IndexOutOfRangeException. In a band, group q is vertices 6q..6q+5; vertices 0, 1 and 3 lie
// on the inner line and 2, 4 and 5 on the outer line.
class GraphUtil {
public:
    // Fewer than three vertices draw nothing.
    static void DrawTriangleStrip(std::span<const Vertex> vertices);
    // Draws length / 3 triangles; the whole length is passed as the vertex count.
    static void DrawTriangleList(std::span<const Vertex> vertices);

    static std::vector<uint16_t> CreateListIndices(int count);
    // Strip triangles as a list, every triangle with the same winding.
    static std::vector<uint16_t> CreateStripIndices(int triangles);

    // Fan of a convex polygon: positions of (count - 2) x 3 vertices.
    static void CreateConvexTriangles(std::span<const Vector2> points, std::span<Vertex> vertices);

    // A closed curve of quadratic spans over alternating anchors and control points.
    static void CreateBezierPoints(std::span<const Vector2> points, int segments, std::span<Vector2> output);
    static void GetBezierPoints(Vector2 p0, Vector2 p1, Vector2 p2, int segments, bool includeEnd, int first,
                                std::span<Vector2> output);

    // As many points as the array holds, evenly spaced from angle 0.
    static void GetCircle(Vector2 centre, float radius, std::span<Vector2> output);

    // The point at distance width from b, perpendicular to the chord a -> c (right-hand side, y up).
    static Vector2 GetOutVertex(Vector2 a, Vector2 b, Vector2 c, float width);

    // Positions of a closed band along the outline (6 vertices per point; at least two points).
    static void CreateGradientBorder(const std::vector<Vector2>& points, float width,
                                     std::span<Vertex> vertices);
    static void CreateGradientBorderWidthVertices(std::span<const Vector2> points, float width,
                                                  std::span<Vertex> vertices);

    // Inner line in the colour, outer line in the same colour with alpha 0.
    static void CreateGradientBorderColors(std::span<Vertex> vertices, Color color);
    static void CreateGradientColorsList(int count, Color inner, Color outer, std::span<Vertex> vertices);
    // Groups first..end-1: the inner line steps from start towards finish; the outer line is fixed.
    static void CreateGradientColors(int first, int end, Color start, Color finish, Color outer,
                                     std::span<Vertex> vertices);

    static void SetColor(std::span<Vertex> vertices, Color color);
    // Even vertices c1, odd vertices c2.
    static void SetGradientColorsStrip(Color c1, Color c2, std::span<Vertex> vertices);

    // Texture coordinates of a textured band (u advances by step per group) and white colours.
    static void CreateTextureCoordsVerticesStep(int count, std::span<Vertex> vertices, float step);

    // The node's rotation plus all its ancestors' (radians); 0 for no node.
    static float GetRootRotationRadians(const Node* node);

    // "x,y" in the invariant culture; further parts are ignored.
    static Vector2 StringToVector(std::string_view text);
};

} // namespace tarvel2d
