#pragma once

#include "engine/graphics/ITexture.h"
#include "engine/scene/Node.h"

#include <memory>

namespace tarvel2d {

// The base of nodes that draw their own triangles (ropes, tails, soft borders) with GraphUtil.
class PrimitivesNode : public Node {
public:
    virtual ITexture* Texture() const { return texture_.get(); }
    void SetTexture(std::shared_ptr<ITexture> texture) { texture_ = std::move(texture); }

    // Flushes the sprite batcher, sets the primitive context (this node's world matrix, its
    // opacity, NonPremultiplied, LinearWrap) and calls DrawPrimitives.
    void Draw(VisualState& state) override;

protected:
    virtual void DrawPrimitives() = 0;

private:
    std::shared_ptr<ITexture> texture_;
};

} // namespace tarvel2d
