#pragma once

#include "engine/util/Color.h"
#include "engine/util/Vector2.h"
#include "objects/plasticine/PlasticineWideBorder.h"

#include <cstdint>
#include <vector>

namespace lumbrix {

class LevelScene;
class PlasticineItem;

// Chapter index 5's ground edge: ten thin strips of orange glow outside the surface, stronger with
// the level's light power and fading in with height, over a black strip inside it. It draws only
// its own strips; the band and top edge of the base class are still written but not drawn.
class NewFriendGroundBorder : public PlasticineWideBorder {
public:
    NewFriendGroundBorder(PlasticineItem& head, LevelScene& game);

    // 8 points per segment along the smoothed surface and their outward normals (pixels).
    void ReadSurface();
    // Vertices from a to b pixels along the normals; strip below 0 is opaque black.
    void SetStrip(float a, float b, int32_t strip);
    static tarvel2d::Color StrokeColor(int32_t strip, float y, float dropOff, float sceneHeight,
                                       float lightPower);
    static float DropOff(float max, float min);

    const std::vector<tarvel2d::Vector2>& Points() const { return points_; }
    const std::vector<tarvel2d::Vector2>& Normals() const { return normals_; }
    const std::vector<tarvel2d::Vertex>& Vertices() const { return vertices_; }
    float DropOffHeight() const { return dropOffHeight_; }
    float SceneHeight() const { return sceneHeight_; }

protected:
    void DrawPrimitives() override;

private:
    PlasticineItem& head_;
    LevelScene& game_;
    std::vector<tarvel2d::Vector2> points_;
    std::vector<tarvel2d::Vector2> normals_;
    std::vector<tarvel2d::Vertex> vertices_;
    float dropOffHeight_ = 0.0f;
    float sceneHeight_ = 640.0f;
};

} // namespace lumbrix
