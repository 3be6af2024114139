#pragma once

#include "engine/util/Vector2.h"

#include <vector>

namespace tarvel2d {
class Touch;
}

namespace lumbrix {

class LumbrixLevelBuilder;
class PlasticineItem;

// One drag of a ground: the pressed item follows the touch within its pull limit, and the 6 items
// on each side bend toward it along two quadratic curves between the anchors 7 items away, which
// stay put. Curve points are pixels; body positions physics units.
class DraggingItem {
public:
    DraggingItem(LumbrixLevelBuilder& builder, PlasticineItem& item, tarvel2d::Touch& touch);

    // Marks or unmarks the 15 segments of the span; unmarking resets their crumb timers and lets
    // them drop crumbs.
    void SetDragging(bool value);
    // Bends toward the touch when it moved; a touch 100 pixels off the surface line releases the
    // drag. Whether the touch moved.
    bool Update();
    void CalculateBasePoints();
    // p - w e and p + w e, e the unit vector at AnchorAngle.
    std::pair<tarvel2d::Vector2, tarvel2d::Vector2> GetTopPointsResultWidth(tarvel2d::Vector2 p,
                                                                            float w) const;
    // Physics units.
    tarvel2d::Vector2 GetCurrentDragPosition() const;
    void CalculatePositions();
    void UpdatePositions(const std::vector<tarvel2d::Vector2>& curve);

    tarvel2d::Touch& Touch() const { return touch_; }
    PlasticineItem& Item() const { return item_; }
    PlasticineItem& LeftAnchor() const { return *leftAnchor_; }
    PlasticineItem& RightAnchor() const { return *rightAnchor_; }
    float AnchorAngle() const { return anchorAngle_; }
    tarvel2d::Vector2 LeftControl() const { return leftControl_; }
    tarvel2d::Vector2 RightControl() const { return rightControl_; }
    tarvel2d::Vector2 LeftEnd() const { return leftEnd_; }
    tarvel2d::Vector2 RightEnd() const { return rightEnd_; }
    tarvel2d::Vector2 StartItemPosition() const { return startItemPosition_; }
    tarvel2d::Vector2 StartTouch() const { return startTouch_; }
    tarvel2d::Vector2 LastTouchLocal() const { return lastTouchLocal_; }

private:
    // The touch in the level's content node, pixels.
    tarvel2d::Vector2 TouchLocal() const;

    LumbrixLevelBuilder& builder_;
    tarvel2d::Touch& touch_;
    PlasticineItem& item_;
    PlasticineItem* leftAnchor_;
    PlasticineItem* rightAnchor_;
    float anchorAngle_ = 0.0f;
    tarvel2d::Vector2 leftControl_;
    tarvel2d::Vector2 rightControl_;
    tarvel2d::Vector2 leftEnd_;
    tarvel2d::Vector2 rightEnd_;
    tarvel2d::Vector2 startItemPosition_;
    tarvel2d::Vector2 startTouch_;
    tarvel2d::Vector2 lastTouchLocal_;
};

} // namespace lumbrix
