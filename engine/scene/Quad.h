#pragma once

#include "engine/graphics/Vertex.h"
#include "engine/scene/IQuad.h"

namespace tarvel2d {

// The engine's quad. Vertices carry the texture corners (left, top), (right, top), (left, bottom)
// and (right, bottom) in that order.
class Quad : public IQuad {
public:
    Vertex TopLeft;
    Vertex TopRight;
    Vertex BottomLeft;
    Vertex BottomRight;
    // The integer bounding box of the four positions.
    Rectangle Bounds;
    // The largest x and y seen while computing Bounds.
    Vector2 MaxCorner;

    void RefreshTransformation(const Matrix4x4& matrix, Vector2 anchor, Vector2 size) override;
    void RefreshTextureRect(const Rectangle& rect, Vector2 textureSize) override;
    // Every corner at the rectangle's centre: a quad of one colour, however far it is stretched,
    // never samples the texels around the rectangle.
    void RefreshTextureCentre(const Rectangle& rect, Vector2 textureSize);
    void RefreshColor(Color color) override;
    // Opens the drawer's batch and appends this quad to it.
    void Draw(IDrawer& drawer) override;

    // Axis-aligned corners from a (top-left) to b (bottom-right).
    void SetPositions(Vector2 a, Vector2 b);
    void RefreshBounds();
};

} // namespace tarvel2d
