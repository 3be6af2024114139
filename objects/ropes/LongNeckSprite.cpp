/*
 * Draws a rope-like strip from pairs of side points. Each Update asks GetPairs for the current
 * pairs, smooths each side into a Bézier curve, and rebuilds the fill as quads between the two
 * curves plus a soft gradient border around the outline. CreateVectors sizes the vertex buffers
 * once, on the first drawn frame with more than two pairs; after that, a different outline count
 * leaves the strip as it was. Colour is neckColor_ with its alpha scaled by the drawn opacity, and
 * it is written into the buffers only when it changes and the buffers exist.
 */
#include "objects/ropes/LongNeckSprite.h"

#include "content/trace/DiagnosticTrace.h"
#include "engine/Tarvel2DGame.h"
#include "engine/scene/VisualState.h"
#include "engine/scene/primitives/GraphUtil.h"
#include "engine/util/BezierUtil.h"

#include <cmath>

namespace lumbrix {

using tarvel2d::Color;
using tarvel2d::GraphUtil;
using tarvel2d::Vector2;
using tarvel2d::Vertex;

LongNeckSprite::LongNeckSprite() {
    // Reserving up front spares reallocations while the strip stays within 64 pairs or curve
    // points.
    firstPoints_.reserve(64);
    secondPoints_.reserve(64);
    firstCurve_.reserve(64);
    secondCurve_.reserve(64);
    pairs_.reserve(64);
}

void LongNeckSprite::SetNeckColor(Color color) {
    neckColor_ = color;
    // For example, alpha 255 at opacity 0.5 becomes 127.
    drawColor_ =
        Color(color.R(), color.G(), color.B(), static_cast<int>(static_cast<float>(color.A()) * opacity_));
    // Before the buffers exist, CreateVectors applies the colours itself.
    if (verticesCreated_) {
        SetBorderColors();
        SetNeckColors();
    }
}

void LongNeckSprite::SetNeckTexture(std::shared_ptr<tarvel2d::ITexture> texture) {
    SetTexture(texture);
    if (texture) {
        textureRect_ = {0, 0, texture->Width(), texture->Height()};
        textureCoords_.Refresh(*texture, textureRect_, {0.0f, 0.0f});
    }
}

Color LongNeckSprite::EndColor() const {
    return {drawColor_.R(), drawColor_.G(), drawColor_.B(), 0};
}

void LongNeckSprite::Update(float dt) {
    RecalculateVertices();
}

void LongNeckSprite::AddBezierPointsBezier(const std::vector<Vector2>& points, std::vector<Vector2>& curve) {
    tarvel2d::BezierUtil::AddBezierPoints(curve, points, 6);
}

void LongNeckSprite::RecalculateVertices() {
    // Only drawn: a replay that draws nothing skips the curves and the band.
    if (!tarvel2d::Tarvel2DGame::Drawn())
        return;
    pairs_.clear();
    GetPairs(pairs_);
    // With two or fewer pairs nothing is recomputed, so the last shape stays.
    if (pairs_.size() <= 2)
        return;
    firstPoints_.clear();
    secondPoints_.clear();
    for (const NeckPair& pair : pairs_) {
        firstPoints_.push_back(pair.First);
        secondPoints_.push_back(pair.Second);
    }
    firstCurve_.clear();
    secondCurve_.clear();
    AddBezierPointsBezier(firstPoints_, firstCurve_);
    AddBezierPointsBezier(secondPoints_, secondCurve_);
    const int outlineCount = static_cast<int>(firstCurve_.size() + secondCurve_.size());
    if (verticesCreated_ && outlineCount != outlineCount_) {
        if (!countWarned_) {
            countWarned_ = true;
            DiagnosticTrace::Write("A strip changed its number of pairs; it keeps its previous shape.");
        }
        return;
    }
    // The second side runs forward and the first side backward, which makes one closed loop around
    // the strip for the border.
    outline_.assign(secondCurve_.begin(), secondCurve_.end());
    outline_.insert(outline_.end(), firstCurve_.rbegin(), firstCurve_.rend());
    if (!verticesCreated_) {
        CreateVectors(outlineCount);
        verticesCreated_ = true;
    }
    GraphUtil::CreateGradientBorderWidthVertices(outline_, borderWidth_, borderVertices_);
    // When the sides are the same length m, the buffer of (2m - 2) * 3 vertices holds exactly
    // these m - 1 quads.
    const int quads = static_cast<int>(firstCurve_.size()) - 1;
    const bool textured = Texture() != nullptr;
    for (int i = 0; i < quads; ++i) {
        Vertex* v = &neckVertices_[static_cast<size_t>(6 * i)];
        const Vector2 f0 = firstCurve_[static_cast<size_t>(i)];
        const Vector2 f1 = firstCurve_[static_cast<size_t>(i + 1)];
        const Vector2 s0 = secondCurve_[static_cast<size_t>(i)];
        const Vector2 s1 = secondCurve_[static_cast<size_t>(i + 1)];
        // The two triangles are (f0, f1, s0) and (s0, s1, f1).
        v[0].Position = {f0.X, f0.Y, 0.0f};
        v[1].Position = {f1.X, f1.Y, 0.0f};
        v[2].Position = {s0.X, s0.Y, 0.0f};
        v[3].Position = {s0.X, s0.Y, 0.0f};
        v[4].Position = {s1.X, s1.Y, 0.0f};
        v[5].Position = {f1.X, f1.Y, 0.0f};
        if (textured)
            RefreshTextureCoords(i, 6 * i);
    }
}

void LongNeckSprite::RefreshTextureCoords(int quad, int vertex) {
    float u0 = static_cast<float>(quad) * textureStep_;
    float u1 = static_cast<float>(quad + 1) * textureStep_;
    // The u range is wrapped back by whole repeats. For example, with a step of 0.3, quad 4 runs
    // from 1.2 to 1.5 and becomes 0.2 to 0.5. A quad straddling a whole number is shifted back up
    // rather than split.
    if (u1 > 1.0f) {
        const float whole = std::floor(u1);
        u0 -= whole;
        u1 -= whole;
    }
    if (u0 < 0.0f) {
        u0 += 1.0f;
        u1 += 1.0f;
    }
    // v = 0 is used on the first side and v = 1 on the second.
    auto map = [this](float u, float v) {
        return Vector2(textureCoords_.Origin.X + textureCoords_.Size.X * u,
                       textureCoords_.Origin.Y + textureCoords_.Size.Y * v);
    };
    Vertex* v = &neckVertices_[static_cast<size_t>(vertex)];
    v[0].TextureCoordinate = map(u0, 0.0f);
    v[1].TextureCoordinate = map(u1, 0.0f);
    v[2].TextureCoordinate = map(u0, 1.0f);
    v[3].TextureCoordinate = map(u0, 1.0f);
    v[4].TextureCoordinate = map(u1, 1.0f);
    v[5].TextureCoordinate = map(u1, 0.0f);
}

void LongNeckSprite::CreateVectors(int outlineCount) {
    // Six vertices per quad, and one quad for every two outline points beyond the first pair.
    neckVertices_.assign(static_cast<size_t>((outlineCount - 2) * 3), Vertex{});
    outlineCount_ = outlineCount;
    borderVertices_.assign(static_cast<size_t>(6 * outlineCount), Vertex{});
    SetBorderColors();
    SetNeckColors();
}

void LongNeckSprite::SetNeckColors() {
    GraphUtil::SetColor(neckVertices_, drawColor_);
}

void LongNeckSprite::SetBorderColors() {
    GraphUtil::CreateGradientColorsList(outlineCount_, drawColor_, EndColor(), borderVertices_);
}

void LongNeckSprite::ApplyOpacity(float opacity) {
    opacity_ = opacity;
    const Color drawn(neckColor_.R(), neckColor_.G(), neckColor_.B(),
                      static_cast<int>(static_cast<float>(neckColor_.A()) * opacity));
    // Skips recolouring on frames where the drawn colour has not changed.
    if (drawn == drawColor_)
        return;
    drawColor_ = drawn;
    if (verticesCreated_) {
        SetBorderColors();
        SetNeckColors();
    }
}

void LongNeckSprite::Draw(tarvel2d::VisualState& state) {
    // Opacity is taken from the visual state on each draw.
    ApplyOpacity(state.Alpha);
    if (!verticesCreated_)
        return;
    tarvel2d::PrimitivesNode::Draw(state);
}

void LongNeckSprite::DrawPrimitives() {
    // The fill is drawn first so that the border lies over its edge.
    DrawPolygons();
    DrawBorder();
}

void LongNeckSprite::DrawPolygons() {
    GraphUtil::DrawTriangleList(neckVertices_);
}

void LongNeckSprite::DrawBorder() {
    GraphUtil::DrawTriangleList(borderVertices_);
}

} // namespace lumbrix
