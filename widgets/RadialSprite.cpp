/*
 * Swaps in a RadialQuad through CreateQuad. Radial recovers it by dynamic_cast and throws if the
 * quad is of another type, and SetProgress and Progress both go through Radial.
 */
#include "widgets/RadialSprite.h"

#include "engine/util/Exceptions.h"
#include "widgets/RadialQuad.h"

namespace lumbrix {

std::unique_ptr<tarvel2d::IQuad> RadialSprite::CreateQuad() {
    return std::make_unique<RadialQuad>();
}

RadialQuad& RadialSprite::Radial() {
    auto* radial = dynamic_cast<RadialQuad*>(&Quad());
    if (radial == nullptr)
        throw tarvel2d::InvalidOperationException("A radial sprite's quad is not a radial quad.");
    return *radial;
}

void RadialSprite::SetProgress(float progress) {
    Radial().SetProgress(progress);
}

float RadialSprite::Progress() {
    return Radial().Progress();
}

} // namespace lumbrix
