#include "objects/scenery/backgrounds/RotatableBackground.h"

#include "engine/scene/Node.h"
#include "engine/util/Maths.h"

namespace lumbrix {

RotatableBackground::RotatableBackground(std::shared_ptr<tarvel2d::Node> clip,
                                         std::shared_ptr<Hashtable> config, LevelScene& game, float speed)
    : MoveBackground(std::move(clip), std::move(config), game), speed_(speed) {}

void RotatableBackground::Update(float dt) {
    // Speed degrees a thirtieth of a second, in the node's radians; the node marks itself changed
    // only when the value differs.
    const float step = tarvel2d::Maths::Radians(speed_ * dt * 30.0f);
    tarvel2d::Node& node = *Clip();
    node.SetRotation(node.Rotation() - step);
}

} // namespace lumbrix
