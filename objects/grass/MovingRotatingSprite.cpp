/*
 * Adds a sideways bob to a turning sprite. SetPosition stores the base point, and each Update
 * turns, advances the swing, then places the node at base plus swing.
 */
#include "objects/grass/MovingRotatingSprite.h"

#include "engine/util/Maths.h"

namespace lumbrix {

MovingRotatingSprite::MovingRotatingSprite() : mover_(0.0f, 1.0f, 0.0f) {}

MovingRotatingSprite::MovingRotatingSprite(std::shared_ptr<const tarvel2d::ISpriteData> data)
    : RotatingSprite(std::move(data)), mover_(0.0f, 1.0f, 0.0f) {}

void MovingRotatingSprite::SetPosition(tarvel2d::Vector2 position) {
    RotatingSprite::SetPosition(position);
    // Stored after the base call so Update keeps swinging about this point instead of drifting
    // with each swung position.
    basePosition_ = position;
}

void MovingRotatingSprite::Initialize(float amplitude, float phase) {
    mover_.SetFirstValue(-amplitude);
    mover_.SetSecondValue(amplitude);
    mover_.SetPhase(phase);
    mover_.SetSpeed(tarvel2d::Maths::Pi);
}

void MovingRotatingSprite::Update(float dt) {
    RotatingSprite::Update(dt);
    mover_.Update(dt);
    // The swing moves the node only; the base point stays.
    RotatingSprite::SetPosition(basePosition_ + tarvel2d::Vector2(mover_.Value(), 0.0f));
}

} // namespace lumbrix
