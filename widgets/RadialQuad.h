#pragma once

#include "engine/scene/IQuad.h"
#include "engine/scene/Quad.h"

#include <array>

namespace lumbrix {

// A sprite's quad drawn as a clock wipe: from the middle of the top edge, clockwise, the part of the
// sprite swept by Progress × 360°, as at most five triangles, each lying against one side.
class RadialQuad : public tarvel2d::IQuad {
public:
    void RefreshTransformation(const tarvel2d::Matrix4x4& matrix, tarvel2d::Vector2 anchor,
                               tarvel2d::Vector2 size) override {
        full_.RefreshTransformation(matrix, anchor, size);
    }
    void RefreshTextureRect(const tarvel2d::Rectangle& rect, tarvel2d::Vector2 textureSize) override {
        full_.RefreshTextureRect(rect, textureSize);
    }
    void RefreshColor(tarvel2d::Color color) override { full_.RefreshColor(color); }
    void Draw(tarvel2d::IDrawer& drawer) override;

    float Progress() const { return progress_; }
    void SetProgress(float progress) { progress_ = progress; }
    // The sprite's four corners.
    const tarvel2d::Quad& Full() const { return full_; }
    tarvel2d::Quad& Full() { return full_; }

    // The triangles of the wipe at the current progress, filled into Parts(); returns how many.
    int BuildParts();
    const std::array<tarvel2d::Quad, 5>& Parts() const { return parts_; }

    // c0 + (c1 − c0)·u + (c2 − c0)·v over position and texture coordinates, with corner 0's colour.
    tarvel2d::Vertex At(tarvel2d::Vector2 uv) const;
    // The border point of the unit square seen from its centre at angle a (0 = middle of the top
    // edge, growing toward the right edge).
    static tarvel2d::Vector2 Edge(float angle);

private:
    tarvel2d::Quad full_;
    std::array<tarvel2d::Quad, 5> parts_;
    float progress_ = 0.0f;
};

} // namespace lumbrix
