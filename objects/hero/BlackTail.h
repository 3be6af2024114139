#pragma once

#include "engine/graphics/Vertex.h"
#include "engine/scene/primitives/PrimitivesNode.h"
#include "engine/util/Color.h"
#include "engine/util/Pair.h"
#include "engine/util/Vector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class b2Body;

namespace lumbrix {

class BodyClip;
class LevelBuilderBase;

// The trail of the dark styles: where a body has been during the last 40 updates, drawn as a
// textured strip narrowing toward its old end. Once it lets go of its body (Body none, FixedHead
// set) its points age out until it is empty. Its owner updates it; its parent does not.
class BlackTail : public tarvel2d::PrimitivesNode {
public:
    // Follows the object's body with the texture of the object's level chapter.
    explicit BlackTail(const BodyClip& object);
    BlackTail(b2Body* body, LevelBuilderBase* builder, const std::string& textureName);

    void SetOpacityFloat(float value) override;
    void Update(float dt) override;
    // Drops the points recorded MaxAge updates ago or earlier.
    void RemoveTail();
    // Point pairs across the trail, oldest first; pairs of width 1 or less are left out.
    std::vector<tarvel2d::Pair<tarvel2d::Vector2>> CreatePairs() const;
    // White scaled by the opacity, alpha included.
    tarvel2d::Color GetTailColor() const;

    b2Body* Body() const { return body_; }
    // Lets go of the body: the head stays at head (physics units).
    void Release(tarvel2d::Vector2 head);
    // Moves the whole trail by offset (physics units), for a body carried as a whole rather than
    // moving by itself: the trail comes along instead of stretching back to where it was.
    void Shift(tarvel2d::Vector2 offset);
    tarvel2d::Vector2 FixedHead() const { return fixedHead_; }
    const std::vector<tarvel2d::Vector2>& Points() const { return points_; }
    const std::vector<int32_t>& Frames() const { return frames_; }
    const std::vector<tarvel2d::Vertex>& Vertices() const { return vertices_; }
    int32_t FrameCount() const { return frameCount_; }
    tarvel2d::Vector2 Head() const { return head_; }

    float Width = 40.0f;
    int32_t MaxAge = 40;

protected:
    void DrawPrimitives() override;

private:
    // A body that leaves the world is let go of where it was last seen.
    b2Body* LiveBody();

    std::vector<tarvel2d::Vertex> vertices_;
    std::vector<tarvel2d::Vector2> points_;
    std::vector<tarvel2d::Vector2> bezier_;
    LevelBuilderBase* builder_;
    std::vector<int32_t> frames_;
    b2Body* body_;
    uint64_t bodySerial_ = 0;
    int32_t frameCount_ = 0;
    bool colourDirty_ = false;
    tarvel2d::Vector2 fixedHead_;
    tarvel2d::Vector2 head_;
    tarvel2d::Vector2 prevHead_;
    tarvel2d::Vector2 mid_;
    tarvel2d::Vector2 prevMid_;
};

} // namespace lumbrix
