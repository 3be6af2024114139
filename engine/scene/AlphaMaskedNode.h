#pragma once

#include "engine/graphics/Vertex.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <array>
#include <memory>

namespace tarvel2d {

// Draws its subtree through the alpha of a mask sprite (the eyeball inside the eye white).
class AlphaMaskedNode : public Node {
public:
    const std::shared_ptr<Sprite>& MaskSprite() const { return maskSprite_; }
    void SetMaskSprite(std::shared_ptr<Sprite> sprite) { maskSprite_ = std::move(sprite); }

    // The mask's begin and end stay paired even when drawing the subtree throws. A mask sprite
    // whose quad is not a plain Quad fails with std::bad_cast.
    void DrawWithChildren() override;

private:
    std::array<Vertex, 4> maskVertices_{};
    std::shared_ptr<Sprite> maskSprite_;
};

} // namespace tarvel2d
