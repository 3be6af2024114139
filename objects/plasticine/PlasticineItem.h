#pragma once

#include "engine/util/Vector2.h"
#include "objects/plasticine/LinkedListItem.h"

#include <memory>

namespace lumbrix {

class BodyClip;
class PlasticinePartBodyClip;

// One place in a ground's ring of segments: the segment, its neighbours, and the rest pose and
// outward direction the drag limits are measured from. Points are physics units and use the
// segment's current body transform unless said otherwise.
class PlasticineItem : public LinkedListItem {
public:
    // Binds the segment to this item and takes the rest pose from its body.
    PlasticineItem(std::shared_ptr<PlasticinePartBodyClip> part, float width);

    PlasticineItem* Previous() const { return static_cast<PlasticineItem*>(LinkedListItem::Previous()); }
    PlasticineItem* Next() const { return static_cast<PlasticineItem*>(LinkedListItem::Next()); }
    PlasticinePartBodyClip& Part() const { return *part_; }
    const std::shared_ptr<PlasticinePartBodyClip>& PartPtr() const { return part_; }

    float Width() const { return width_; }
    tarvel2d::Vector2 RestPosition() const { return restPosition_; }
    float RestAngle() const { return restAngle_; }
    tarvel2d::Vector2 NormalBase() const { return normalBase_; }
    tarvel2d::Vector2 NormalTip() const { return normalTip_; }
    // Outward, length 1.6666666.
    tarvel2d::Vector2 Normal() const { return normal_; }
    float NormalAngle() const { return normalAngle_; }
    tarvel2d::Vector2 Tangent() const { return tangent_; }

    // Ends and anchor points on the segment's centre line.
    tarvel2d::Vector2 GetLeft() const;
    tarvel2d::Vector2 GetRight() const;
    tarvel2d::Vector2 GetNextAnchorPosition() const;
    tarvel2d::Vector2 GetPreviuosAnchorPosition() const;
    // The middle of the surface, in pixels.
    tarvel2d::Vector2 GetSurfaceCenter() const;
    // Where the segment may go for a pull toward p: at most 40 pixels out, 10 pixels in and 12
    // pixels sideways from its rest position.
    tarvel2d::Vector2 GetTargetPoint(tarvel2d::Vector2 p) const;
    // Tells the grass of every segment within distance along the surface of a contact offset from
    // this segment's centre (toward Next) of the object, with its signed distance.
    void UpdateTouchesBodyClipDistance(float offset, const std::shared_ptr<BodyClip>& clip, float distance);

private:
    tarvel2d::Vector2 Local(float x, float y) const;

    std::shared_ptr<PlasticinePartBodyClip> part_;
    float width_;
    tarvel2d::Vector2 restPosition_;
    float restAngle_ = 0.0f;
    tarvel2d::Vector2 normalBase_;
    tarvel2d::Vector2 normalTip_;
    tarvel2d::Vector2 normal_;
    float normalAngle_ = 0.0f;
    tarvel2d::Vector2 tangent_;
};

} // namespace lumbrix
