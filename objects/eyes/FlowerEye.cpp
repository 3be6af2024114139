#include "objects/eyes/FlowerEye.h"

namespace lumbrix {

void FlowerEye::SetPosition(tarvel2d::Vector2 position) {
    basePosition_ = position;
    MonsterEye::SetPosition(position);
}

void FlowerEye::Update(float dt) {
    MonsterEye::Update(dt);
    // The node's own setter: the lean must not move the remembered place.
    tarvel2d::Node::SetPosition(basePosition_ + 2.0f * EyeBallClip()->Position());
}

} // namespace lumbrix
