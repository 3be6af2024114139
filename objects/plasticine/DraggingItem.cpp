/*
 * Drives one drag of a ground strip. The constructor records the start touch, the start item
 * position and the anchors seven items to each side, then marks the span as dragged. Each Update
 * rebuilds two curves from the anchors to the drag point, but only when the touch has moved, and
 * writes a target position and angle into the items between the anchors. It releases the drag when
 * the touch strays too far from the surface. Values pass between pixels and physics units through
 * the builder's scale.
 */
#include "objects/plasticine/DraggingItem.h"

#include "world/builder/LumbrixLevelBuilder.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/util/BezierUtil.h"
#include "engine/util/VectorUtil.h"
#include "world/LevelScene.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/Vectors.h"
#include "objects/plasticine/PlasticineItem.h"
#include "objects/plasticine/PlasticinePartBodyClip.h"
#include "objects/plasticine/PlasticineUtil.h"

#include <box2d/b2_body.h>

#include <cmath>

namespace lumbrix {

using tarvel2d::Vector2;
using tarvel2d::VectorUtil;

DraggingItem::DraggingItem(LumbrixLevelBuilder& builder, PlasticineItem& item, tarvel2d::Touch& touch)
    : builder_(builder), touch_(touch), item_(item) {
    lastTouchLocal_ = TouchLocal();
    // The start touch is kept in physics units, so GetCurrentDragPosition can subtract it from
    // later touches scaled the same way.
    startTouch_ = lastTouchLocal_ * builder_.Config().Scale;
    startItemPosition_ = ToVector2(item_.Part().Body()->GetPosition());
    // The ground must have at least seven items on each side of the pressed one, because both
    // anchors are dereferenced later with no null check.
    leftAnchor_ = PlasticineUtil::GetItemCountDirection(&item_, 7, -1);
    rightAnchor_ = PlasticineUtil::GetItemCountDirection(&item_, 7, 1);
    SetDragging(true);
}

Vector2 DraggingItem::TouchLocal() const {
    return builder_.GetGame().ContentNode()->GlobalToLocal(touch_.Position(), true);
}

void DraggingItem::SetDragging(bool value) {
    auto mark = [value](PlasticineItem* item) {
        PlasticinePartBodyClip& part = item->Part();
        // Skipping items already in the wanted state stops a repeated call from resetting crumb
        // timers or making a segment fall twice.
        if (part.IsDragged() == value)
            return;
        part.SetIsDragged(value);
        if (!value) {
            part.SetCrumbTimer(0.0f);
            part.FallGround();
        }
    };
    mark(&item_);
    // Covers the pressed item and the seven items on each side, anchors included, which makes 15
    // segments.
    for (int32_t k = 1; k <= 7; ++k) {
        mark(PlasticineUtil::GetItemCountDirection(&item_, k, -1));
        mark(PlasticineUtil::GetItemCountDirection(&item_, k, 1));
    }
}

bool DraggingItem::Update() {
    const Vector2 local = TouchLocal();
    const Vector2 units = local * builder_.Config().Scale;
    bool moved = false;
    // A non-finite touch is ignored, so the curves keep their last shape.
    if (local != lastTouchLocal_ && IsFinite(local)) {
        CalculatePositions();
        lastTouchLocal_ = local;
        moved = true;
    }
    PlasticinePartBodyClip& part = item_.Part();
    const Vector2 d = units - ToVector2(part.Body()->GetPosition());
    const Vector2 n = part.SurfaceNormal();
    // The dot product is divided by the normal's length, so n need not be unit length. A touch
    // more than 3.3333333 physics units off the surface line frees the drag.
    if (std::abs(Vector2::Dot(d, n)) / n.Length() > 3.3333333f) {
        part.Game().LogEvent("drag released far item " + std::to_string(part.SegmentIndex()));
        part.Free(touch_);
    }
    return moved;
}

void DraggingItem::CalculateBasePoints() {
    const float scale = builder_.Config().Scale;
    leftEnd_ = leftAnchor_->GetRight() / scale;
    rightEnd_ = rightAnchor_->GetLeft() / scale;
    leftControl_ = leftAnchor_->GetNextAnchorPosition() / scale;
    rightControl_ = rightAnchor_->GetPreviuosAnchorPosition() / scale;
    // The top of the drag point is laid along this angle, which runs from the left control point
    // to the right one.
    anchorAngle_ = VectorUtil::Atan2(rightControl_ - leftControl_);
}

std::pair<Vector2, Vector2> DraggingItem::GetTopPointsResultWidth(Vector2 p, float w) const {
    const Vector2 e = VectorUtil::ToVector(1.0f, anchorAngle_);
    return {p - e * w, p + e * w};
}

Vector2 DraggingItem::GetCurrentDragPosition() const {
    const Vector2 units = TouchLocal() * builder_.Config().Scale;
    // The item is moved by as much as the touch has moved since the drag began. The item's
    // GetTargetPoint then maps that raw position.
    return item_.GetTargetPoint(startItemPosition_ + units - startTouch_);
}

void DraggingItem::CalculatePositions() {
    const float scale = builder_.Config().Scale;
    CalculateBasePoints();
    const Vector2 d = GetCurrentDragPosition() / scale;
    // The outer pair lies 1.2/scale to each side of the drag point and the inner pair 0.3/scale.
    // The consecutive points l2 and r2 join the two curves with a flat piece centred on the drag
    // point.
    const auto [l1, r1] = GetTopPointsResultWidth(d, 1.2f / scale);
    const auto [l2, r2] = GetTopPointsResultWidth(d, 0.3f / scale);
    // m1 and m2 lie halfway between each control point and the outer top point, which softens the
    // bend.
    const Vector2 m1 = (leftControl_ + l1) / 2.0f;
    const Vector2 m2 = (rightControl_ + r1) / 2.0f;
    std::vector<Vector2> curve;
    curve.reserve(14);
    tarvel2d::BezierUtil::AddBezierPoints(curve, {leftEnd_, leftControl_, m1, l1, l2}, 3);
    tarvel2d::BezierUtil::AddBezierPoints(curve, {r2, r1, m2, rightControl_, rightEnd_}, 3);
    UpdatePositions(curve);
}

void DraggingItem::UpdatePositions(const std::vector<Vector2>& curve) {
    const float scale = builder_.Config().Scale;
    PlasticineItem* item = leftAnchor_->Next();
    // Each consecutive pair of curve points places one item at the pair's midpoint, scaled back to
    // physics units, turned along the pair's direction. The loop stops after 13 items or at the
    // end of the curve.
    for (std::size_t k = 0; k < 13 && k + 1 < curve.size(); ++k) {
        const Vector2 a = curve[k];
        const Vector2 b = curve[k + 1];
        item->Part().SetTargetPositionAngle((a + b) / 2.0f * scale, VectorUtil::Atan2(b - a));
        item = item->Next();
    }
    item = leftAnchor_->Next();
    // Marks 14 items dirty: the 13 between the anchors and the right anchor.
    for (int32_t k = 0; k < 14; ++k) {
        item->Part().SetDirty();
        item = item->Next();
    }
}

} // namespace lumbrix
