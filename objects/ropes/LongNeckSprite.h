#pragma once

#include "engine/graphics/Vertex.h"
#include "engine/scene/TextureCoords.h"
#include "engine/scene/primitives/PrimitivesNode.h"
#include "engine/util/Color.h"
#include "engine/util/Rectangle.h"
#include "engine/util/Vector2.h"

#include <memory>
#include <vector>

namespace lumbrix {

// The two edges of a strip at one place along it (pixels); First is the left one.
struct NeckPair {
    tarvel2d::Vector2 First;
    tarvel2d::Vector2 Second;
};

// Draws something long and bendy: a subclass gives point pairs along it, each edge is smoothed into
// a curve, the strip between the curves is filled with triangles and a thin soft band fades out
// around the whole outline. The vertex arrays are sized on the first rebuild with more than two
// pairs and kept: a sprite must deliver the same number of pairs for its whole life (a frame with
// another count keeps the previous geometry).
class LongNeckSprite : public tarvel2d::PrimitivesNode {
public:
    LongNeckSprite();

    tarvel2d::Color NeckColor() const { return neckColor_; }
    // Recolours the border and the neck when the arrays exist.
    void SetNeckColor(tarvel2d::Color color);
    // A texture's whole image becomes the part used.
    void SetNeckTexture(std::shared_ptr<tarvel2d::ITexture> texture);
    float BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(float width) { borderWidth_ = width; }
    float TextureStep() const { return textureStep_; }
    void SetTextureStep(float step) { textureStep_ = step; }
    tarvel2d::Color DrawColor() const { return drawColor_; }

    // Rebuilds the geometry.
    void Update(float dt) override;
    // Recolours when the drawn colour changed, then draws.
    void Draw(tarvel2d::VisualState& state) override;
    // The colour drawn at the given opacity: the neck colour with its alpha scaled.
    void ApplyOpacity(float opacity);

    const std::vector<tarvel2d::Vertex>& NeckVertices() const { return neckVertices_; }
    const std::vector<tarvel2d::Vertex>& BorderVertices() const { return borderVertices_; }
    const std::vector<tarvel2d::Vector2>& FirstCurve() const { return firstCurve_; }
    const std::vector<tarvel2d::Vector2>& SecondCurve() const { return secondCurve_; }
    const std::vector<NeckPair>& Pairs() const { return pairs_; }
    int OutlineCount() const { return outlineCount_; }
    bool VerticesCreated() const { return verticesCreated_; }

    // The soft edge's outer colour.
    virtual tarvel2d::Color EndColor() const;

protected:
    void RecalculateVertices();

    // Appends this frame's pairs.
    virtual void GetPairs(std::vector<NeckPair>& pairs) {}
    virtual void AddBezierPointsBezier(const std::vector<tarvel2d::Vector2>& points,
                                       std::vector<tarvel2d::Vector2>& curve);
    virtual void RefreshTextureCoords(int quad, int vertex);
    virtual void CreateVectors(int outlineCount);
    virtual void SetNeckColors();
    virtual void SetBorderColors();
    virtual void DrawBorder();
    virtual void DrawPolygons();
    void DrawPrimitives() override;

    std::vector<tarvel2d::Vertex>& Neck() { return neckVertices_; }
    std::vector<tarvel2d::Vertex>& Border() { return borderVertices_; }
    tarvel2d::TextureCoords& Coords() { return textureCoords_; }

private:
    std::vector<tarvel2d::Vertex> neckVertices_;
    std::vector<tarvel2d::Vertex> borderVertices_;
    tarvel2d::TextureCoords textureCoords_{{0.0f, 0.0f}, {1.0f, 1.0f}};
    std::vector<tarvel2d::Vector2> firstPoints_;
    std::vector<tarvel2d::Vector2> secondPoints_;
    std::vector<tarvel2d::Vector2> firstCurve_;
    std::vector<tarvel2d::Vector2> secondCurve_;
    std::vector<tarvel2d::Vector2> outline_;
    std::vector<NeckPair> pairs_;
    float borderWidth_ = 2.0f;
    // The opacity last drawn with.
    float opacity_ = 1.0f;
    int outlineCount_ = 0;
    float textureStep_ = 1.0f;
    bool verticesCreated_ = false;
    bool countWarned_ = false;
    tarvel2d::Color neckColor_{0, 0, 0, 255};
    tarvel2d::Color drawColor_{0, 0, 0, 255};
    tarvel2d::Rectangle textureRect_;
};

} // namespace lumbrix
