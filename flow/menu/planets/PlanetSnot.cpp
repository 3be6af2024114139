/*
 * A rope creature whose foot sits at the origin and whose middle and head pose by depth. With
 * depth exactly 1 the head leans toward the eye's look; at 0.6 or less the withdrawn pose is taken
 * at once; between them the points step toward it by 10 per update. The eye and the head sprite
 * then move onto the head point before the neck update. GetPairs turns the foot, middle and head
 * into three cross-sections. Depth starts at -1, so the snap branch applies until SetDepth.
 */
#include "flow/menu/planets/PlanetSnot.h"

#include "engine/scene/Sprite.h"
#include "engine/util/VectorUtil.h"
#include "flow/menu/planets/PlanetArt.h"
#include "flow/menu/planets/PlanetSnotEye.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

namespace {

// The unit direction from a to b, or the fallback when they coincide.
tarvel2d::Vector2 PlanetSnotDirection(tarvel2d::Vector2 a, tarvel2d::Vector2 b, tarvel2d::Vector2 fallback) {
    const tarvel2d::Vector2 d = b - a;
    const float length = d.Length();
    // The negated test also rejects NaN, since NaN > 1e-5 is false.
    if (!(length > 1e-5f) || !std::isfinite(length))
        return fallback;
    return d * (1.0f / length);
}

NeckPair PlanetSnotPair(tarvel2d::Vector2 point, tarvel2d::Vector2 direction, float size) {
    // Direction turned a quarter counter-clockwise at half the size: direction (0, 1) with size 10
    // gives (-5, 0), a pair 10 apart across x.
    const tarvel2d::Vector2 across{-direction.Y * size / 2.0f, direction.X * size / 2.0f};
    return {point + across, point - across};
}

} // namespace

PlanetSnot::PlanetSnot(std::shared_ptr<PlanetSnotEye> eye)
    : eye_(std::move(eye)), head_(PlanetArt::Sprite("common/McFlowerHead")) {
    SetBorderWidth(4.0f);
    // Eye and head start at the origin, the initial head position.
    if (eye_)
        eye_->SetPosition(headPosition_);
    head_->SetPosition(headPosition_);
}

void PlanetSnot::Update(float dt) {
    // Only a depth within 0.0001 of 1 counts as centred.
    if (std::fabs(depth_ - 1.0f) < 0.0001f) {
        const float distance = eye_ ? eye_->LookDistance() : 0.0f;
        const float angle = eye_ ? eye_->LookAngle() : 0.0f;
        // Target = rest plus 40 times look distance: distance 0.5 at angle 0 gives (20, 80).
        headTarget_ = HeadRest + tarvel2d::Vector2(distance * 40.0f * std::cos(angle),
                                                   distance * 40.0f * std::sin(angle));
        middle_ = tarvel2d::VectorUtil::StepTo(middle_, MiddleRest, 1.0f);
        // The step is a fifth of the remaining gap, at most 1: a gap of 3 steps 0.6, a gap of 10
        // steps 1. It does not scale with dt.
        const float step = std::min((headPosition_ - headTarget_).Length() / 5.0f, 1.0f);
        headPosition_ = tarvel2d::VectorUtil::StepTo(headPosition_, headTarget_, step);
    } else if (depth_ <= 0.6f) {
        middle_ = MiddleWithdrawn;
        headTarget_ = HeadWithdrawn;
        headPosition_ = headTarget_;
    } else {
        headTarget_ = HeadWithdrawn;
        // From the rest head (0, 80), the withdrawn head (-10, -10) is about 90.6 away: roughly 10
        // updates at step 10.
        middle_ = tarvel2d::VectorUtil::StepTo(middle_, MiddleWithdrawn, 10.0f);
        headPosition_ = tarvel2d::VectorUtil::StepTo(headPosition_, headTarget_, 10.0f);
    }
    if (eye_)
        eye_->SetPosition(headPosition_);
    head_->SetPosition(headPosition_);
    LongNeckSprite::Update(dt);
}

void PlanetSnot::GetPairs(std::vector<NeckPair>& pairs) {
    const tarvel2d::Vector2 origin{0.0f, 0.0f};
    // Straight up along the rest pose where two points coincide.
    const tarvel2d::Vector2 up{0.0f, 1.0f};
    // Each direction falls back on the one before, so coinciding points still give a usable
    // cross-section.
    const tarvel2d::Vector2 foot = PlanetSnotDirection(origin, middle_, up);
    const tarvel2d::Vector2 top = PlanetSnotDirection(middle_, headPosition_, foot);
    const tarvel2d::Vector2 middle = PlanetSnotDirection(origin, headPosition_, top);
    std::array<NeckPair, PairCount> strip{};
    strip.at(0) = PlanetSnotPair(origin, foot, PairSizes.at(0));
    strip.at(1) = PlanetSnotPair(middle_, middle, PairSizes.at(1));
    strip.at(2) = PlanetSnotPair(headPosition_, top, PairSizes.at(2));
    // Appends to pairs without clearing what is already there.
    pairs.insert(pairs.end(), strip.begin(), strip.end());
}

} // namespace lumbrix
