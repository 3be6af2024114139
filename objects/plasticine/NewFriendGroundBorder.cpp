/*
 * Draws the glowing edge of a closed ground ring. The constructor walks the ring once from the
 * head to size the point, normal and vertex buffers and to fix the height where the glow fades in.
 * Each draw resamples the surface into points with normals, then fills the one shared vertex
 * buffer as ten glow strips and one black strip in turn, drawing each as a triangle strip before
 * the next overwrites it.
 */
#include "objects/plasticine/NewFriendGroundBorder.h"

#include "engine/scene/primitives/GraphUtil.h"
#include "engine/util/Maths.h"
#include "world/LevelScene.h"
#include "world/physics/Box2DConfig.h"
#include "objects/plasticine/PlasticineItem.h"
#include "objects/plasticine/PlasticinePartBodyClip.h"
#include "world/scene/LevelLight.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

using tarvel2d::Color;
using tarvel2d::Vector2;

namespace {

// Truncates toward zero and then clamps to 0–255, so negative values give 0.
uint8_t GlowByte(float value) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}

} // namespace

NewFriendGroundBorder::NewFriendGroundBorder(PlasticineItem& head, LevelScene& game)
    : head_(head), game_(game) {
    // Min also starts at 640, so a surface lying wholly below y 640 still gets min 640.
    sceneHeight_ = 640.0f;
    const float scale = Box2DConfig::DefaultConfig().Scale;
    float max = 0.0f;
    float min = 640.0f;
    std::size_t count = 0;
    PlasticineItem* item = &head;
    do {
        // The ring must lead back to the head, or this loop never ends.
        const float y = item->Part().WorldPoint(0.0f, 0.08333334f).Y / scale;
        max = std::max(max, y);
        min = std::min(min, y);
        ++count;
        item = item->Next();
    } while (item != &head);
    // Eight points per item, and two vertices per point plus one closing pair that repeats point
    // 0.
    points_.assign(8 * count, Vector2());
    normals_.assign(8 * count, Vector2());
    vertices_.assign(2 * points_.size() + 2, tarvel2d::Vertex());
    dropOffHeight_ = DropOff(max, min);
}

float NewFriendGroundBorder::DropOff(float max, float min) {
    if (min < 0.0f)
        return 0.0f;
    // Example: max 500 and min 300 give 500 − min(50, 25) = 475. A ground reaching above y 0 gets
    // 0.
    return max - std::min(0.25f * (max - min), 25.0f);
}

void NewFriendGroundBorder::ReadSurface() {
    const float scale = Box2DConfig::DefaultConfig().Scale;
    std::size_t index = 0;
    PlasticineItem* item = &head_;
    do {
        PlasticinePartBodyClip& part = item->Part();
        const Vector2 start = part.WorldPoint(0.0f, 0.08333334f) / scale;
        // The control point is the middle of the item on the same line, and the end is the next
        // item's start, so the spans join with no gap.
        const Vector2 control = part.WorldPoint(part.Width() / 2.0f, 0.08333334f) / scale;
        const Vector2 end = item->Next()->Part().WorldPoint(0.0f, 0.08333334f) / scale;
        // t runs 0, 1/8, …, 7/8; the point at t = 1 comes from the next item as its t = 0.
        for (int k = 0; k < 8 && index < points_.size(); ++k) {
            const float t = static_cast<float>(k) / 8.0f;
            const float u = 1.0f - t;
            points_[index++] = start * (u * u) + control * (2.0f * u * t) + end * (t * t);
        }
        item = item->Next();
    } while (item != &head_);

    const std::size_t n = points_.size();
    // The sign of this shoelace sum gives the winding, so the normals turn to the same side of the
    // surface for either winding.
    double area = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 a = points_[i];
        const Vector2 b = points_[(i + 1) % n];
        area += static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // A central difference from the previous point to the next; a near-zero one, as at
        // repeated points, falls back to (0, 1).
        const Vector2 d = points_[(i + 1) % n] - points_[(i + n - 1) % n];
        Vector2 normal = area >= 0.0 ? Vector2(d.Y, -d.X) : Vector2(-d.Y, d.X);
        const float squared = normal.LengthSquared();
        normals_[i] = squared <= 1e-6f ? Vector2(0.0f, 1.0f) : normal / std::sqrt(squared);
    }
}

Color NewFriendGroundBorder::StrokeColor(int32_t strip, float y, float dropOff, float sceneHeight,
                                         float lightPower) {
    // With light power 1, strip 0 (the outermost) gives floor(234)/255 ≈ 0.918 and strip 9 gives
    // floor(23.4)/255 ≈ 0.090.
    const float k = std::clamp(
        std::floor(static_cast<float>(10 - strip) * 36.0f / 10.0f * 6.5f * lightPower) / 255.0f, 0.0f, 1.0f);
    // This eases in: k = 0.5 gives about 0.29.
    const float c = 1.0f - std::cos(k * tarvel2d::Maths::Pi / 2.0f);
    const float lo = std::max(dropOff - 0.06f * sceneHeight, 0.0f);
    const float hi = std::min(sceneHeight, dropOff + 0.06f * sceneHeight);
    // The ramp runs over 6% of the scene height on each side of the drop-off. With drop-off 475
    // and height 640, y from 436.6 to 513.4 maps to 0 through 1. An empty range becomes a step.
    const float t = hi > lo ? std::clamp((y - lo) / (hi - lo), 0.0f, 1.0f) : (y >= hi ? 1.0f : 0.0f);
    return {GlowByte(std::floor(254.0f * c) * t), GlowByte(std::floor(127.0f * c) * t),
            GlowByte(std::floor(40.0f * c) * t), 255};
}

void NewFriendGroundBorder::SetStrip(float a, float b, int32_t strip) {
    const std::size_t count = points_.size();
    if (count == 0)
        return;
    const float power = game_.Lighting().LightPower();
    // j runs up to count inclusive, so the last pair repeats point 0 and closes the ring.
    for (std::size_t j = 0; j <= count; ++j) {
        const std::size_t at = j % count;
        const Vector2 outer = points_[at] + normals_[at] * a;
        const Vector2 inner = points_[at] + normals_[at] * b;
        const Color black(0, 0, 0, 255);
        vertices_[2 * j] = tarvel2d::Vertex(
            outer, strip < 0 ? black : StrokeColor(strip, outer.Y, dropOffHeight_, sceneHeight_, power));
        vertices_[2 * j + 1] = tarvel2d::Vertex(
            inner, strip < 0 ? black : StrokeColor(strip, inner.Y, dropOffHeight_, sceneHeight_, power));
    }
}

void NewFriendGroundBorder::DrawPrimitives() {
    // The surface is read again on every draw, so the border follows the moving ground.
    ReadSurface();
    for (int32_t i = 0; i < 10; ++i) {
        // Strip i spans 18 − 1.8i to 16.2 − 1.8i pixels along the normals, so the ten bands cover
        // 0 to 18.
        SetStrip(static_cast<float>(10 - i) * 1.8f, static_cast<float>(9 - i) * 1.8f, i);
        tarvel2d::GraphUtil::DrawTriangleStrip(vertices_);
    }
    // The black strip runs from the surface to 25 pixels against the normals and is drawn last.
    SetStrip(0.0f, -25.0f, -1);
    tarvel2d::GraphUtil::DrawTriangleStrip(vertices_);
}

} // namespace lumbrix
