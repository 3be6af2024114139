/*
 * Gives a body clip a breathing view. The constructor draws a random amplitude, speed and phase
 * and turns the view to a random whole degree; each update advances the phase and scales the view
 * about 1.
 */
#include "objects/exits/RotatableBodyClip.h"

#include "engine/scene/Node.h"
#include "engine/util/Maths.h"

#include <cmath>

namespace lumbrix {

namespace {

float RotatableUniform() {
    return static_cast<float>(tarvel2d::Maths::NextDouble());
}

} // namespace

RotatableBodyClip::RotatableBodyClip(LevelBuilderBase* builder, b2Body* body,
                                     std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config)
    : LumbrixBodyClip(builder, body, std::move(clip), std::move(config)) {
    // A draw of 0.5 gives amplitude 0.175, and speed 0.035 radians per update.
    wobbleAmplitude_ = 0.1f + 0.15f * RotatableUniform();
    wobbleSpeed_ = 0.02f + 0.03f * RotatableUniform();
    wobblePhase_ = RotatableUniform() * 2.0f * tarvel2d::Maths::Pi;
    const int degrees = tarvel2d::Maths::Next(360);
    if (const std::shared_ptr<tarvel2d::Node>& view = LumbrixBodyClip::Clip())
        view->SetRotation(tarvel2d::Maths::Radians(static_cast<float>(degrees)));
}

void RotatableBodyClip::Update(float dt) {
    LumbrixBodyClip::Update(dt);
    // The phase advances by a fixed step per update regardless of dt. While stopped, the phase
    // freezes but the scale is still applied.
    if (!wobbleStopped_)
        wobblePhase_ += wobbleSpeed_;
    const std::shared_ptr<tarvel2d::Node>& view = Clip();
    if (!view)
        return;
    const float vertical =
        1.0f + wobbleAmplitude_ * static_cast<float>(std::cos(static_cast<double>(wobblePhase_)));
    // With amplitude 0.2 and phase 0, vertical is 1.2; a Direction of -1 then gives scale (-1.2,
    // 1.2), a mirrored view.
    view->SetScaleVec({static_cast<float>(direction_) * vertical, vertical});
}

} // namespace lumbrix
