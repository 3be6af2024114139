/*
 * Draws the tail from the three tail bodies' positions, converted to pixels and taken relative to
 * the root. Each frame, two quadratic curves through side points at the root, middle and end form
 * the filled band as a triangle strip. The same points walked as a loop give a unit-wide outline
 * strip, and a clip sits on the end, turned along the last segment.
 */
#include "objects/balloon/BaloonTailSprite.h"

#include "content/ClipFactory.h"
#include "engine/scene/primitives/GraphUtil.h"
#include "engine/util/VectorUtil.h"
#include "objects/balloon/BaloonTail.h"

#include <box2d/b2_body.h>

#include <cmath>

namespace lumbrix {

namespace {

// t = 0 gives a and t = 1 gives c; b bends the curve without lying on it: at 0.5 the point is a/4
// + b/2 + c/4.
tarvel2d::Vector2 BalloonSpriteQuadratic(tarvel2d::Vector2 a, tarvel2d::Vector2 b, tarvel2d::Vector2 c,
                                         float t) {
    const float u = 1.0f - t;
    return a * (u * u) + b * (2.0f * u * t) + c * (t * t);
}

// Unit normal of the segment, on the side chosen by the winding; zero for segments shorter than
// 0.001.
tarvel2d::Vector2 BalloonSpriteNormal(tarvel2d::Vector2 from, tarvel2d::Vector2 to, bool clockwise) {
    const tarvel2d::Vector2 d = to - from;
    const float squared = d.X * d.X + d.Y * d.Y;
    if (squared < 1e-6f)
        return {};
    const tarvel2d::Vector2 u = d / std::sqrt(squared);
    return clockwise ? tarvel2d::Vector2(-u.Y, u.X) : tarvel2d::Vector2(u.Y, -u.X);
}

} // namespace

BaloonTailSprite::BaloonTailSprite(std::shared_ptr<BaloonTail> tail, float physicsScale)
    : tail_(std::move(tail)), physicsScale_(physicsScale) {
    const tarvel2d::Color black(0, 0, 0, 255);
    for (tarvel2d::Vertex& vertex : bodyVertices_)
        vertex.Color = black;
    for (tarvel2d::Vertex& vertex : outlineVertices_)
        vertex.Color = black;
    endSprite_ = ClipFactory::Create("newFriend/McBaloonTailEnd");
    AddChild(endSprite_, 0);
}

void BaloonTailSprite::Update(float dt) {
    tarvel2d::PrimitivesNode::Update(dt);
    SetVisible(tail_->Visible);
    const auto pixels = [this](const b2Body* body) {
        const b2Vec2 p = body->GetPosition();
        return tarvel2d::Vector2(p.x, p.y) / physicsScale_;
    };
    const tarvel2d::Vector2 root = pixels(tail_->Root());
    const tarvel2d::Vector2 m = pixels(tail_->Middle()) - root;
    const tarvel2d::Vector2 e = pixels(tail_->End()) - root;

    const auto a = tarvel2d::VectorUtil::GetOrthoPoints({0.0f, 0.0f}, m, 24.0f);
    const auto b = tarvel2d::VectorUtil::GetOrthoPoints(m, e, 0.0f);
    const auto c = tarvel2d::VectorUtil::GetOrthoPoints(e, e - m, 6.0f);
    // Vertices alternate left and right for the strip; the right edge fills outline_ from its far
    // end, so the array runs down one side and back up the other.
    for (int i = 0; i < Samples; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(Samples - 1);
        const tarvel2d::Vector2 left = BalloonSpriteQuadratic(a.First, b.First, c.First, t);
        const tarvel2d::Vector2 right = BalloonSpriteQuadratic(a.Second, b.Second, c.Second, t);
        bodyVertices_[2 * i].Position = {left.X, left.Y, 0.0f};
        bodyVertices_[2 * i + 1].Position = {right.X, right.Y, 0.0f};
        outline_[i] = left;
        outline_[OutlineCount - 1 - i] = right;
    }
    UpdateStroke();

    endSprite_->SetPosition(e);
    endSprite_->SetRotation(tarvel2d::VectorUtil::Atan2(e - m));
}

void BaloonTailSprite::UpdateStroke() {
    // Shoelace sum: its sign gives the loop's winding, which picks the normal side.
    float sigma = 0.0f;
    for (int k = 0; k < OutlineCount; ++k) {
        const tarvel2d::Vector2 p = outline_[k];
        const tarvel2d::Vector2 q = outline_[(k + 1) % OutlineCount];
        sigma += p.X * q.Y - q.X * p.Y;
    }
    const bool clockwise = sigma < 0.0f;
    // Goes one past the end so the first point repeats and the strip closes, four vertices per
    // point.
    for (int k = 0; k <= OutlineCount; ++k) {
        const tarvel2d::Vector2 p = outline_[k % OutlineCount];
        const tarvel2d::Vector2 previous = outline_[(k + OutlineCount - 1) % OutlineCount];
        const tarvel2d::Vector2 next = outline_[(k + 1) % OutlineCount];
        const tarvel2d::Vector2 a = BalloonSpriteNormal(previous, p, clockwise);
        const tarvel2d::Vector2 b = BalloonSpriteNormal(p, next, clockwise);
        tarvel2d::Vector2 o = a;
        const tarvel2d::Vector2 sum = a + b;
        const float sumLength = sum.Length();
        // The miter is the normals' bisector divided by its cosine to b, unit distance from both
        // edges; it falls back to a when the normals cancel or below 0.1, capping it at ten units.
        if (sumLength > 1e-4f) {
            const tarvel2d::Vector2 mid = sum / sumLength;
            const float c = mid.X * b.X + mid.Y * b.Y;
            if (c >= 0.1f)
                o = mid / c;
        }
        const tarvel2d::Vector2 corners[4] = {p + o, p, p + b, p};
        for (int j = 0; j < 4; ++j)
            outlineVertices_[4 * k + j].Position = {corners[j].X, corners[j].Y, 0.0f};
    }
}

// Outline first, so the body strip is painted over it.
void BaloonTailSprite::DrawPrimitives() {
    tarvel2d::GraphUtil::DrawTriangleStrip(outlineVertices_);
    tarvel2d::GraphUtil::DrawTriangleStrip(bodyVertices_);
}

} // namespace lumbrix
