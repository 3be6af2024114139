#include "objects/grass/RotatingSprite.h"

namespace lumbrix {

namespace {

constexpr float kRotatingSpriteRadiansPerDegree = 3.1415927f / 180.0f;

} // namespace

RotatingSprite::RotatingSprite(std::shared_ptr<const tarvel2d::ISpriteData> data) : Sprite(std::move(data)) {}

void RotatingSprite::Update(float dt) {
    Sprite::Update(dt);
    SetRotation(Rotation() + rotationSpeed_ * dt * kRotatingSpriteRadiansPerDegree);
}

} // namespace lumbrix
