#pragma once

#include "engine/graphics/Vertex.h"
#include "engine/util/Vector2.h"
#include "objects/plasticine/DustData.h"
#include "world/LumbrixBodyClip.h"
#include "world/capabilities/IClickable.h"
#include "world/capabilities/IPlasticinePart.h"
#include "world/capabilities/IRestartable.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace lumbrix {

class PlasticineBodyClip;
class PlasticineGrass;
class PlasticineItem;
class PlasticinePartHighlite;
class PlasticineSprite;
class PlasticineWideBorder;

// One straight segment of a ground: a kinematic body that glides toward its target pose, carries
// what lies on it, drops crumbs while it hangs overhead and moves, raises dust under sliding dusty
// objects, and writes its part of the ground's drawing. Touches on it drag the ground.
class PlasticinePartBodyClip : public LumbrixBodyClip, public IClickable, public IRestartable, public IPlasticinePart {
public:
    // Make with BodyClip::Make; the body is the segment's, made by PlasticineUtil.
    PlasticinePartBodyClip(LevelBuilderBase* builder, b2Body* body, PlasticineBodyClip* parent, float width,
                           bool decorate);

    void Update(float dt) override;
    void OnCollisionPoint(b2Body* other, b2Contact* contact) override;

    // Only the ring's first segment restarts the ground, so it restarts once.
    void Restart() override;
    bool AcceptFreeTouches() override { return true; }
    int32_t Priority(tarvel2d::Vector2) override { return 0; }
    float TouchDistance(tarvel2d::Vector2 point) override { return LumbrixBodyClip::TouchDistance(point); }
    bool TouchBegan(tarvel2d::Touch& touch) override;
    void TouchMove(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch& touch) override;

    // Heads for the pose; a pose equal to the body's is ignored.
    void SetTargetPositionAngle(tarvel2d::Vector2 position, float angle);
    void SetDirty();
    void SetDirtyNoSibling();
    void SetRotationDirty();
    // Crumbs while hanging overhead.
    void FallGround();
    tarvel2d::Vector2 GetLeftOffset(float y) const;
    void ScareFlyes(int32_t count);
    // Grows the tuft when the segment was made decorated and top-facing (none in the black style);
    // the maker calls it once the segment is bound to its body.
    void CreateGrass();
    // Ends the touch's drag and hands the touch back to the level.
    void Free(tarvel2d::Touch& touch);
    // Writes the band, top edge and fill vertices while dirty.
    void UpdateWideBorderAndFill();
    void SetBezierPointsOffsetIndexOffset(std::span<tarvel2d::Vertex> vertices, float y, int32_t row) const;
    // A dust puff at the local point p under the other body, when it moves fast enough.
    void AddDustPointPosition(b2Body* other, tarvel2d::Vector2 p);

    // The world point of a local point (physics units).
    tarvel2d::Vector2 WorldPoint(float x, float y) const;

    PlasticineBodyClip& Parent() const { return *parent_; }
    PlasticineItem& Item() const { return *item_; }
    void SetItem(PlasticineItem* item) { item_ = item; }
    PlasticinePartBodyClip* PreviousPart() const { return previousPart_; }
    PlasticinePartBodyClip* NextPart() const { return nextPart_; }
    PlasticineWideBorder* WideBorder() const { return wideBorder_; }
    void SetWideBorder(PlasticineWideBorder* border) { wideBorder_ = border; }
    PlasticineSprite* FillSprite() const { return fillSprite_; }
    void SetFillSprite(PlasticineSprite* sprite) { fillSprite_ = sprite; }
    PlasticinePartHighlite* Highlite() const { return highlite_; }
    void SetHighlite(PlasticinePartHighlite* highlite) { highlite_ = highlite; }
    const std::shared_ptr<PlasticineGrass>& Grass() const { return grass_; }
    void SetGrass(std::shared_ptr<PlasticineGrass> grass) { grass_ = std::move(grass); }
    const std::vector<std::shared_ptr<DustData>>& Dusts() const { return dusts_; }

    int32_t SegmentIndex() const { return segmentIndex_; }
    void SetSegmentIndex(int32_t index) {
        segmentIndex_ = index;
        borderVertexIndex_ = 4 * index + 2;
    }
    int32_t BorderVertexIndex() const { return borderVertexIndex_; }
    int32_t FillVertexIndex() const { return fillVertexIndex_; }
    void SetFillVertexIndex(int32_t index) { fillVertexIndex_ = index; }

    float Width() const { return width_; }
    tarvel2d::Vector2 RestPosition() const { return restPosition_; }
    bool OffRest() const override;
    float RestAngle() const { return restAngle_; }
    tarvel2d::Vector2 TargetPosition() const { return targetPosition_; }
    float TargetAngle() const { return targetAngle_; }
    tarvel2d::Vector2 RequestedVelocity() const { return requestedVelocity_; }
    tarvel2d::Vector2 SurfaceNormal() const { return surfaceNormal_; }
    tarvel2d::Vector2 Tangent() const { return tangent_; }
    float LastDt() const { return lastDt_; }
    float CrumbTimer() const { return crumbTimer_; }
    void SetCrumbTimer(float value) { crumbTimer_ = value; }
    float CrumbInterval() const { return crumbInterval_; }

    bool Dirty() const { return dirty_; }
    bool TopFacing() const { return topFacing_; }
    bool UpsideDown() const { return upsideDown_; }
    bool IsFirst() const { return isFirst_; }
    void SetIsFirst(bool value) { isFirst_ = value; }
    bool IsDragged() const { return isDragged_; }
    void SetIsDragged(bool value) { isDragged_ = value; }
    bool RotationDirty() const { return rotationDirty_; }

private:
    void MoveToTargetPosition(float dt);
    // Moves the body at once and finds its new contacts (outside the step).
    void PlaceBody(tarvel2d::Vector2 position, float angle);

    PlasticineBodyClip* parent_;
    PlasticineItem* item_ = nullptr;
    PlasticinePartBodyClip* previousPart_ = nullptr;
    PlasticinePartBodyClip* nextPart_ = nullptr;
    PlasticineWideBorder* wideBorder_ = nullptr;
    PlasticineSprite* fillSprite_ = nullptr;
    PlasticinePartHighlite* highlite_ = nullptr;
    std::shared_ptr<PlasticineGrass> grass_;
    std::vector<std::shared_ptr<DustData>> dusts_;
    int32_t segmentIndex_ = 0;
    int32_t borderVertexIndex_ = 2;
    int32_t fillVertexIndex_ = -1;
    float width_;
    tarvel2d::Vector2 restPosition_;
    float restAngle_ = 0.0f;
    tarvel2d::Vector2 targetPosition_;
    float targetAngle_ = 0.0f;
    tarvel2d::Vector2 requestedVelocity_;
    tarvel2d::Vector2 surfaceNormal_;
    tarvel2d::Vector2 tangent_;
    float lastDt_ = 0.0f;
    float crumbTimer_ = 0.0f;
    float crumbInterval_ = 0.0f;
    bool dirty_ = true;
    bool topFacing_ = false;
    bool upsideDown_ = false;
    bool pendingDirty_ = false;
    bool isFirst_ = false;
    bool isDragged_ = false;
    bool rotationDirty_ = false;
    bool linked_ = false;
    bool wantsGrass_ = false;
};

} // namespace lumbrix
