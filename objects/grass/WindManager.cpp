/*
 * Keeps the level wind. Update drifts the angle upward and sets the strength to its cosine.
 * GetWind maps the wave at a reader's offset into the span between 0 and the strength.
 */
#include "objects/grass/WindManager.h"

#include "engine/util/Maths.h"

#include <cmath>

namespace lumbrix {

namespace {

float WindManagerRandom() {
    return static_cast<float>(tarvel2d::Maths::NextDouble());
}

} // namespace

WindManager::WindManager(float speed)
    : strength_(2.0f * WindManagerRandom() - 1.0f), angle_(2.0f * WindManagerRandom() - 1.0f), speed_(speed) {
}

float WindManager::GetWind(float phaseOffset) const {
    return (std::sin(phase_ + phaseOffset) + 1.0f) * 0.5f * strength_;
}

void WindManager::Update(float) {
    angle_ += 0.01f * WindManagerRandom();
    strength_ = std::cos(angle_);
    phase_ += speed_;
}

} // namespace lumbrix
