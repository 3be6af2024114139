#pragma once

#include "engine/util/Color.h"
#include "engine/util/IUpdatable.h"
#include "engine/util/Vector2.h"

#include <cstdint>

namespace lumbrix {

class LevelScene;
class PlasticineHighliteBorder;
class PlasticinePartBodyClip;

// The lit rim of one segment: how squarely the next segment faces the level's light, and the rim
// vertices and colours that follow from it.
class PlasticinePartHighlite : public tarvel2d::IUpdatable {
public:
    // Registers itself as the segment's highlite.
    PlasticinePartHighlite(PlasticinePartBodyClip& part, PlasticineHighliteBorder& border,
                           int32_t vertexIndex);

    void Update(float dt) override {}
    // Intensity, Lit and Inner from the light's direction.
    void RefreshPositions();
    // Colours when never set, when the light changed or when dirty; positions when dirty.
    void TryRefresh();
    void RefreshBorderColors();
    void Refresh();
    PlasticinePartHighlite* PreviousHighlite() const;
    PlasticinePartBodyClip& NextBodyClip() const;

    // True in the white style, the black style and chapter index 6.
    bool MirrorLight() const;
    bool Dirty() const { return dirty_; }
    void SetDirty(bool value) { dirty_ = value; }
    bool ColorsReady() const { return colorsReady_; }
    bool Lit() const { return lit_; }
    float Intensity() const { return intensity_; }
    // Pixels.
    tarvel2d::Vector2 Inner() const { return inner_; }
    tarvel2d::Color EdgeColor() const { return edgeColor_; }
    int32_t VertexIndex() const { return vertexIndex_; }
    PlasticinePartBodyClip& Part() const { return part_; }

private:
    PlasticinePartBodyClip& part_;
    LevelScene& game_;
    PlasticineHighliteBorder& border_;
    int32_t vertexIndex_;
    float intensity_ = 0.0f;
    bool dirty_ = true;
    bool colorsReady_ = false;
    bool lit_ = false;
    tarvel2d::Vector2 inner_;
    tarvel2d::Color edgeColor_;
};

} // namespace lumbrix
