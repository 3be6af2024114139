/*
 * Fills the four vertices of a sprite quad. Positions come from the global matrix applied to the
 * anchored frame, and texture coordinates from a pixel rectangle divided by the texture size. One
 * colour is shared by all four corners. Each position update also recomputes the integer bounds.
 */
#include "engine/scene/Quad.h"

#include "engine/scene/IDrawer.h"
#include "engine/scene/SimpleSpriteBatch.h"
#include "engine/scene/SpriteBatchUtil.h"

#include <algorithm>
#include <cmath>

namespace tarvel2d {

namespace {

// Casts toward zero, so -0.5 becomes 0, not -1: bounds at negative positions round up rather than
// down.
int Truncate(float v) {
    return static_cast<int>(v);
}

} // namespace

void Quad::RefreshTransformation(const Matrix4x4& m, Vector2 anchor, Vector2 size) {
    // Corners relative to the anchor: with size (10, 4) and anchor (5, 2), top-left is (-5, -2)
    // and bottom-right is (5, 2).
    const Vector2 local[4] = {{-anchor.X, -anchor.Y},
                              {size.X - anchor.X, -anchor.Y},
                              {-anchor.X, size.Y - anchor.Y},
                              {size.X - anchor.X, size.Y - anchor.Y}};
    Vertex* corners[4] = {&TopLeft, &TopRight, &BottomLeft, &BottomRight};
    for (int i = 0; i < 4; ++i) {
        // Only the 2D part of the matrix is used: rows 1 and 2 plus the translation row 4. Input z
        // is taken as zero.
        const float x = local[i].X * m.M11 + local[i].Y * m.M21 + m.M41;
        const float y = local[i].X * m.M12 + local[i].Y * m.M22 + m.M42;
        corners[i]->Position = Vector3{x, y, 0.0f};
        // The first corner seeds Bounds and MaxCorner; each later corner can only lower the origin
        // or raise the maximum.
        if (i == 0) {
            Bounds = {Truncate(x), Truncate(y), 1, 1};
            MaxCorner = {x, y};
        } else {
            Bounds.X = Truncate(std::min(x, static_cast<float>(Bounds.X)));
            Bounds.Y = Truncate(std::min(y, static_cast<float>(Bounds.Y)));
            MaxCorner = Vector2::Max(MaxCorner, {x, y});
        }
    }
    // Width runs from the truncated origin to the largest x, plus one: origin 2 and MaxCorner.X
    // 7.5 give Truncate(6.5) = 6.
    Bounds.Width = Truncate(MaxCorner.X - static_cast<float>(Bounds.X) + 1.0f);
    Bounds.Height = Truncate(MaxCorner.Y - static_cast<float>(Bounds.Y) + 1.0f);
}

void Quad::RefreshTextureRect(const Rectangle& rect, Vector2 textureSize) {
    // Pixels become 0..1 coordinates: rect (32, 0, 16, 16) on a 64-wide texture gives left 0.5 and
    // right 0.75.
    const float left = static_cast<float>(rect.X) / textureSize.X;
    const float top = static_cast<float>(rect.Y) / textureSize.Y;
    const float right = static_cast<float>(rect.X + rect.Width) / textureSize.X;
    const float bottom = static_cast<float>(rect.Y + rect.Height) / textureSize.Y;
    TopLeft.TextureCoordinate = {left, top};
    TopRight.TextureCoordinate = {right, top};
    BottomLeft.TextureCoordinate = {left, bottom};
    BottomRight.TextureCoordinate = {right, bottom};
}

void Quad::RefreshTextureCentre(const Rectangle& rect, Vector2 textureSize) {
    const Vector2 centre((static_cast<float>(rect.X) + static_cast<float>(rect.Width) / 2.0f) / textureSize.X,
                         (static_cast<float>(rect.Y) + static_cast<float>(rect.Height) / 2.0f) / textureSize.Y);
    TopLeft.TextureCoordinate = TopRight.TextureCoordinate = BottomLeft.TextureCoordinate =
        BottomRight.TextureCoordinate = centre;
}

void Quad::RefreshColor(Color color) {
    TopLeft.Color = TopRight.Color = BottomLeft.Color = BottomRight.Color = color;
}

void Quad::Draw(IDrawer& drawer) {
    drawer.StartDraw();
    SimpleSpriteBatch& batch = drawer.Batch();
    SpriteBatchUtil::DrawQuad(*this, batch.Vertices, batch.Indices, batch.VertexCount, batch.IndexCount);
}

void Quad::SetPositions(Vector2 a, Vector2 b) {
    TopLeft.Position = {a.X, a.Y, 0.0f};
    BottomRight.Position = {b.X, b.Y, 0.0f};
    BottomLeft.Position = {a.X, b.Y, 0.0f};
    TopRight.Position = {b.X, a.Y, 0.0f};
    RefreshBounds();
}

void Quad::RefreshBounds() {
    const float xs[4] = {TopLeft.Position.X, TopRight.Position.X, BottomLeft.Position.X,
                         BottomRight.Position.X};
    const float ys[4] = {TopLeft.Position.Y, TopRight.Position.Y, BottomLeft.Position.Y,
                         BottomRight.Position.Y};
    const int x = Truncate(*std::min_element(xs, xs + 4));
    const int y = Truncate(*std::min_element(ys, ys + 4));
    // Unlike RefreshTransformation, the maximum is truncated before subtracting: x from 1.5 to 4.9
    // gives x 1 and width 4.
    Bounds = {x, y, Truncate(*std::max_element(xs, xs + 4)) - x + 1,
              Truncate(*std::max_element(ys, ys + 4)) - y + 1};
}

} // namespace tarvel2d
