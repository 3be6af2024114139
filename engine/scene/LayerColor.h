#pragma once

#include "engine/content/ISpriteData.h"
#include "engine/scene/Quad.h"
#include "engine/scene/SpriteBatchNode.h"

namespace tarvel2d {

// A solid colour over the whole screen (10 pixels to spare on every side, in the layer's own
// coordinates), drawn through a one-pixel sprite whose centre every corner samples.
class LayerColor : public SpriteBatchNode {
public:
    LayerColor(Color color, std::shared_ptr<const ISpriteData> data);

    void RefreshQuad();
    void ReloadData();
    const tarvel2d::Quad& Quad() const { return quad_; }

    void Draw(VisualState& state) override;
    void DrawSprite(VisualState& state, Color color) override;
    void RefreshTransformations(const VisualState& parentState) override;

protected:
    void OnAddedToStage() override;

private:
    // The corners from the screen size and the layer's global matrix (none before its first pass).
    void RefreshCorners();

private:
    tarvel2d::Quad quad_;
    std::shared_ptr<const ISpriteData> data_;
};

} // namespace tarvel2d
