/*
 * Each changer advances its CosChanger by dt and hands the value to the subclass's Apply: opacity
 * takes it as is, while rotation converts degrees to radians and sets it only when it differs. The
 * phase starts at a random point in 0..2π, so changers made together do not move in step.
 */
#include "widgets/CosPropertyChanger.h"

#include "engine/scene/Node.h"
#include "engine/util/Maths.h"

namespace lumbrix {

using namespace tarvel2d;

CosPropertyChanger::CosPropertyChanger(std::shared_ptr<Node> node, float from, float to, float speed)
    : changer_(from, to, speed, 0.0f), node_(std::move(node)) {
    changer_.SetPhase(static_cast<float>(Maths::NextDouble()) * 2.0f * Maths::Pi);
}

void CosPropertyChanger::Update(float dt) {
    changer_.Update(dt);
    // Without a node the oscillator still advances.
    if (node_)
        Apply(*node_, changer_.Value());
}

void CosOpacityChanger::Apply(Node& node, float value) {
    node.SetOpacityFloat(value);
}

void CosRotationChanger::Apply(Node& node, float value) {
    const float radians = Maths::Radians(value);
    if (node.Rotation() != radians)
        node.SetRotation(radians);
}

} // namespace lumbrix
