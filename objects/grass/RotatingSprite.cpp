/*
 * Turns a sprite each update by its speed in degrees per second, converted to radians for
 * SetRotation.
 */
#include "objects/grass/RotatingSprite.h"

#include "engine/util/Maths.h"

namespace lumbrix {

RotatingSprite::RotatingSprite(std::shared_ptr<const tarvel2d::ISpriteData> data) : Sprite(std::move(data)) {}

void RotatingSprite::Update(float dt) {
    Sprite::Update(dt);
    SetRotation(Rotation() + rotationSpeed_ * dt * tarvel2d::Maths::RadiansPerDegree);
}

} // namespace lumbrix
