#pragma once

#include "engine/graphics/Vertex.h"
#include "engine/scene/primitives/PrimitivesNode.h"
#include "engine/util/Color.h"

#include <cstdint>
#include <vector>

namespace lumbrix {

// The band in the fill colour that hides the joints between segments, and the soft top edge above
// it. Both are closed strips of two rows, 4 vertices per segment plus 2.
class PlasticineWideBorder : public tarvel2d::PrimitivesNode {
public:
    // The band all in borderColor; the top edge's lower row in borderColor, its upper row in outColor.
    void SetSizeBorderColorBorderOutColor(int32_t count, tarvel2d::Color borderColor,
                                          tarvel2d::Color outColor);

    tarvel2d::Color BorderColor() const { return borderColor_; }
    std::vector<tarvel2d::Vertex>& TopEdge() { return topEdge_; }
    std::vector<tarvel2d::Vertex>& Band() { return band_; }

protected:
    void DrawPrimitives() override;

private:
    tarvel2d::Color borderColor_;
    std::vector<tarvel2d::Vertex> topEdge_;
    std::vector<tarvel2d::Vertex> band_;
};

} // namespace lumbrix
