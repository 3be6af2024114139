/*
 * Swings three PointAndAngle points after the hero's motion and rebuilds the ribbon from them on
 * every update. Update reads Speed, TargetAngle, SpeedFactor and OnGround, which the hero sets
 * beforehand, turns each point toward the target with a capped step, and then calls Triangulate.
 * Triangulate builds ten control points from the three positions, samples a curve, and fills a
 * triangle strip and a gradient border that DrawPrimitives draws.
 */
#include "objects/hero/HeroTail.h"

#include "engine/scene/primitives/GraphUtil.h"
#include "engine/util/Maths.h"
#include "engine/util/VectorUtil.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

namespace {
// The number of curve samples; curve_ is resized to it before sampling.
constexpr int kHeroTailControlCount = 10;
} // namespace

HeroTail::HeroTail(tarvel2d::Color color)
    : points_{PointAndAngle(30.0f, 0.02f, 0.0f), PointAndAngle(50.0f, 0.019f, tarvel2d::Maths::Pi / 2.0f),
              PointAndAngle(70.0f, 0.018f, tarvel2d::Maths::Pi)} {
    SetColor(color);
    // Reserved so the rebuild on each update reuses the same storage.
    curve_.reserve(10);
    controlPoints_.reserve(64);
}

void HeroTail::Update(float dt) {
    float a = TargetAngle;
    // On the ground the target is wrapped and then clamped between π/8 and 7π/8 radians.
    if (OnGround) {
        a = tarvel2d::Maths::SimplifyAngle(a, -tarvel2d::Maths::Pi / 2.0f, 2.0f * tarvel2d::Maths::Pi);
        a = std::clamp(a, 0.3926991f, 2.7488937f);
    }
    // The target is wrapped relative to the first point's angle, and every point steps toward that
    // same value.
    const float wrapped = tarvel2d::Maths::SimplifyAngle(a, First().Angle - tarvel2d::Maths::Pi, 2.0f * tarvel2d::Maths::Pi);
    // k scales the per-frame constants to dt at 30 frames per second; a SpeedFactor of 0.2 slows
    // the swing to a fifth.
    const float k = dt * 30.0f * SpeedFactor;
    for (PointAndAngle& point : points_) {
        // The turn step reads |Angle + a'| as the tail always has.
        const float step = point.TurnSpeed * Speed *
                           std::min(std::fabs(point.Angle + wrapped) / tarvel2d::Maths::Pi * 2.0f, 0.5f) * k;
        const float previous = point.Angle;
        point.Angle = tarvel2d::Maths::StepTo(point.Angle, wrapped, step);
        // Whatever the step, a point turns at most π/8 per update.
        point.Angle = std::clamp(point.Angle, previous - tarvel2d::Maths::Pi / 8.0f, previous + tarvel2d::Maths::Pi / 8.0f);
        point.Update(Speed * 0.5f * k, OnGround, k);
    }
    Triangulate();
}

void HeroTail::Triangulate() {
    const tarvel2d::Vector2 r1 = points_[0].Position();
    const tarvel2d::Vector2 r2 = points_[1].Position();
    const tarvel2d::Vector2 r3 = points_[2].Position();
    const tarvel2d::Vector2 m = (r1 + r2) / 2.0f;
    // The root pair sits across the origin, perpendicular to -r1, with (25 - BorderWidth) * 2,
    // which is 46 at the default BorderWidth of 2.
    const auto root = tarvel2d::VectorUtil::GetOrthoPoints({0.0f, 0.0f}, -r1, (25.0f - BorderWidth) * 2.0f);
    const tarvel2d::Vector2 along = m - r2;
    const auto p1 = tarvel2d::VectorUtil::GetOrthoPoints(r1, along, 12.5f);
    const auto p2 = tarvel2d::VectorUtil::GetOrthoPoints(m, along, 12.5f);
    const auto p3 = tarvel2d::VectorUtil::GetOrthoPoints(r2, along, 8.3333333f);
    // The outline runs out one side to the tip r3 and back the other, closing at the midpoint of
    // the root pair.
    controlPoints_.assign({root.First, p1.First, p2.First, p3.First, r3, p3.Second, p2.Second, p1.Second,
                           root.Second, (root.First + root.Second) / 2.0f});
    curve_.resize(kHeroTailControlCount);
    tarvel2d::GraphUtil::CreateBezierPoints(controlPoints_, 2, curve_);
    const std::size_t n = curve_.size();
    // The buffers and border colours are made once, on the first triangulation, using the colour
    // set then.
    if (!vertices_) {
        vertices_.emplace(n);
        borderVertices_.resize(n * 6);
        tarvel2d::GraphUtil::CreateGradientBorderColors(borderVertices_, GetColor());
    }
    tarvel2d::GraphUtil::CreateGradientBorder(curve_, BorderWidth, borderVertices_);
    std::vector<tarvel2d::Vertex>& fill = *vertices_;
    for (std::size_t i = 0; i < fill.size(); ++i) {
        // The fill takes points alternately from both ends: with n = 10, i = 0..5 gives 0, 9, 1,
        // 8, 2, 7, zigzagging across the closed outline as a strip.
        const std::size_t j = i % 2 == 0 ? i / 2 : n - 1 - i / 2;
        fill[i] = tarvel2d::Vertex(curve_[j], GetColor(), {0.0f, 0.0f});
    }
}

void HeroTail::DrawPrimitives() {
    // Nothing is drawn before the first Update.
    if (!vertices_)
        return;
    tarvel2d::GraphUtil::DrawTriangleStrip(*vertices_);
    tarvel2d::GraphUtil::DrawTriangleList(borderVertices_);
}

} // namespace lumbrix
