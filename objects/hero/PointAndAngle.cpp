/*
 * Eases one ribbon point's length toward the wanted stretch and rotates its offset by the angle.
 */
#include "objects/hero/PointAndAngle.h"

#include "engine/util/Maths.h"
#include "engine/util/VectorUtil.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

void PointAndAngle::Update(float f, bool onGround, float g) {
    Offset.X = tarvel2d::Maths::StepTo(Offset.X, std::clamp(f, 0.5f, 1.1f) * Length, g);
    Offset.Y = Amplitude * std::cos(WaveTime + Phase);
    // Grounded, the wave clock runs at the larger of 0.3 f and 0.2 g; airborne, at 0.3 g.
    WaveTime += onGround ? std::max(f * 0.3f, g * 0.2f) : g * 0.3f;
}

tarvel2d::Vector2 PointAndAngle::Position() const {
    return tarvel2d::VectorUtil::Rotate(Offset, Angle);
}

} // namespace lumbrix
