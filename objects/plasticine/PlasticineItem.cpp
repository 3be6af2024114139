/*
 * Wraps one ground segment in its ring. At construction it records the segment's rest pose and an
 * outward normal taken from two points on the segment's body. Position helpers map local offsets
 * through the segment's current transform. GetTargetPoint limits how far a pull may move the
 * segment from rest. UpdateTouchesBodyClipDistance spreads a contact over the neighbours' grass in
 * both directions.
 */
#include "objects/plasticine/PlasticineItem.h"

#include "engine/util/Maths.h"
#include "engine/util/VectorUtil.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/Vectors.h"
#include "objects/plasticine/PlasticineGrass.h"
#include "objects/plasticine/PlasticinePartBodyClip.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <cmath>

namespace lumbrix {

using tarvel2d::Vector2;

PlasticineItem::PlasticineItem(std::shared_ptr<PlasticinePartBodyClip> part, float width)
    : part_(std::move(part)), width_(width) {
    part_->SetItem(this);
    part_->SetDirty();
    const b2Body* body = part_->Body();
    restPosition_ = ToVector2(body->GetPosition());
    restAngle_ = body->GetAngle();
    // The normal runs from local y 0.08333331 to 1.75, so its length is 1.6666667.
    normalBase_ = ToVector2(body->GetWorldPoint(b2Vec2(width_ / 2.0f, 0.08333331f)));
    normalTip_ = ToVector2(body->GetWorldPoint(b2Vec2(width_ / 2.0f, 1.75f)));
    normal_ = normalTip_ - normalBase_;
    // An upright normal (0, 1.6667) has an atan2 of π/2, which gives an angle of 0.
    normalAngle_ = tarvel2d::Maths::Pi / 2.0f - std::atan2(normal_.Y, normal_.X);
    // The tangent is the normal turned a quarter turn counter-clockwise: (0, 1.6667) becomes
    // (-1.6667, 0).
    tangent_ = {-normal_.Y, normal_.X};
}

Vector2 PlasticineItem::Local(float x, float y) const {
    return part_->WorldPoint(x, y);
}

Vector2 PlasticineItem::GetLeft() const {
    return Local(-width_ / 2.0f, 0.0f);
}

Vector2 PlasticineItem::GetRight() const {
    return Local(width_ / 2.0f, 0.0f);
}

Vector2 PlasticineItem::GetNextAnchorPosition() const {
    return Local(2.0f * width_, 0.0f);
}

Vector2 PlasticineItem::GetPreviuosAnchorPosition() const {
    return Local(-2.0f * width_, 0.0f);
}

Vector2 PlasticineItem::GetSurfaceCenter() const {
    return Local(0.0f, 0.58333331f) / Box2DConfig::DefaultConfig().Scale;
}

Vector2 PlasticineItem::GetTargetPoint(Vector2 p) const {
    Vector2 d = p - restPosition_;
    const Vector2 s = part_->SurfaceNormal();
    const float out = Vector2::Dot(d, s) / s.Length();
    const float limit = out >= 0.0f ? 1.3333334f : 0.33333334f;
    float t = -Vector2::Dot(d, tangent_) / tangent_.Length();
    // When the sideways part is within 0.4, d is kept as it is and only its length is limited.
    if (std::abs(t) > 0.4f) {
        const float n = Vector2::Dot(d, normal_) / normal_.Length();
        t = std::clamp(t, -0.4f, 0.4f);
        d = tarvel2d::VectorUtil::Rotate({t, n}, -normalAngle_);
    }
    const float length = d.Length();
    if (length > limit)
        d = d * (limit / length);
    return restPosition_ + d;
}

// The segment's own grass gets offset itself. The Previous side then grows d by half widths while
// d < distance, and the Next side shrinks it while |d| < distance. For example, with widths 0.5,
// offset 0.1 and distance 1.2, the Previous side gets 0.6 and 1.1, and the Next side gets -0.4 and
// -0.9.
void PlasticineItem::UpdateTouchesBodyClipDistance(float offset, const std::shared_ptr<BodyClip>& clip,
                                                   float distance) {
    if (const auto& grass = part_->Grass())
        grass->OnTouchWith(offset, clip);

    PlasticineItem* item = Previous();
    float d = width_ / 2.0f + offset + item->Width() / 2.0f;
    while (d < distance) {
        if (const auto& grass = item->Part().Grass())
            grass->OnTouchWith(d, clip);
        d += item->Width() / 2.0f;
        item = item->Previous();
        d += item->Width() / 2.0f;
    }

    item = Next();
    d = offset - width_ / 2.0f - item->Width() / 2.0f;
    while (std::abs(d) < distance) {
        if (const auto& grass = item->Part().Grass())
            grass->OnTouchWith(d, clip);
        d -= item->Width() / 2.0f;
        item = item->Next();
        d -= item->Width() / 2.0f;
    }
}

} // namespace lumbrix
