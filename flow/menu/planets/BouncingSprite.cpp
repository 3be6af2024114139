/*
 * Squashes and stretches the sprite around baseScale_, driven by a CosChanger that swings between
 * 0.95 and 1.04, and fires the max event once each time the swing reaches its end.
 */
#include "flow/menu/planets/BouncingSprite.h"

#include "engine/util/Maths.h"
#include "flow/menu/planets/PlanetArt.h"

namespace lumbrix {

BouncingSprite::BouncingSprite(std::shared_ptr<const tarvel2d::ISpriteData> data)
    : bounce_(0.0f, 1.0f, 0.03f + 0.02f * static_cast<float>(tarvel2d::Maths::NextDouble())) {
    if (data)
        ResetData(std::move(data));
    bounce_.SetFirstValue(0.95f);
    bounce_.SetSecondValue(1.04f);
    bounce_.Update(0.0f);
    // Seeding wasMax_ here means a sprite that starts at its end does not report on its first
    // Update.
    wasMax_ = bounce_.IsMax();
}

std::shared_ptr<BouncingSprite> BouncingSprite::Create(const std::string& name) {
    return std::make_shared<BouncingSprite>(PlanetArt::SpriteData(name));
}

void BouncingSprite::SetScaleVec(tarvel2d::Vector2 v) {
    baseScale_ = v.X;
    tarvel2d::Sprite::SetScaleVec(v);
}

void BouncingSprite::Update(float dt) {
    bounce_.Update(dt);
    const float v = bounce_.Value();
    // Width and height move against each other: at 0.95 the sprite is 0.95 wide and 1.05 tall,
    // times baseScale_.
    tarvel2d::Sprite::SetScaleVec({v * baseScale_, (2.0f - v) * baseScale_});
    // The end counts once per pass: with a short frame the phase stays near it for several updates.
    const bool isMax = bounce_.IsMax();
    const bool passed = isMax && !wasMax_;
    wasMax_ = isMax;
    if (passed && maxBounceEvent_)
        maxBounceEvent_(*this);
}

} // namespace lumbrix
