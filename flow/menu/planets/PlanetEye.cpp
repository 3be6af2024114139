/*
 * An eye that watches a point of its own instead of a level object. Each time the base picks a new
 * position provider, ChangePositionProvider sets a random look point near the eye and a velocity
 * pointing the opposite way, then registers the eye itself as the forced provider. Update runs the
 * base update and moves that point by velocity times dt.
 */
#include "flow/menu/planets/PlanetEye.h"

#include "content/ClipFactory.h"
#include "engine/util/Maths.h"

#include <cmath>

namespace lumbrix {

PlanetEye::PlanetEye() : BackSnotEye(nullptr, true, {0.0f, 0.0f}) {}

const std::vector<EyeAnimation>& PlanetEye::Animations() const {
    static const std::vector<EyeAnimation> table{
        {"McPlanetEyeBlink", std::nullopt, false, false},
        {"McPlanetEyeBlinkOneTime", std::nullopt, false, false},
    };
    return table;
}

void PlanetEye::CreateDefaultView() {
    defaultEye_ = ClipFactory::Create("planets/McPlanetEye");
    defaultEyeBall_ = ClipFactory::Create("planets/McPlanet1EyeBall");
    defaultEyeBall_->SetScale(1.15f);
}

float PlanetEye::Spread() const {
    // π/12 radians: glances fall within 15 degrees either side of the central direction.
    return tarvel2d::Maths::Pi / 12.0f;
}

void PlanetEye::Update(float dt) {
    BackSnotEye::Update(dt);
    lookPoint_ += lookVelocity_ * dt;
}

void PlanetEye::ChangePositionProvider() {
    MonsterEye::ChangePositionProvider();
    // Distance is in [-10, 10); a negative value puts the point on the far side of the chosen
    // angle.
    const float distance = static_cast<float>(tarvel2d::Maths::NextDouble()) * 20.0f - 10.0f;
    const float spread = Spread();
    // The glance angle is centred on -π/4; with the 15-degree spread it lies between -60 and -30
    // degrees.
    const float angle = -spread + 2.0f * spread * static_cast<float>(tarvel2d::Maths::NextDouble()) -
                        tarvel2d::Maths::Pi / 4.0f;
    lookPoint_ = {distance * std::cos(angle), distance * std::sin(angle)};
    // The eye becomes its own provider, so the base reads PositionVec, which returns the moving
    // look point.
    SetForcedProvider(std::dynamic_pointer_cast<IVectorPositionProvider>(shared_from_this()));
    const float v = 2.0f * static_cast<float>(tarvel2d::Maths::NextDouble());
    // The velocity has size in [0, 2) and points at angle + π: a point at distance 8 and -45
    // degrees drifts toward 135 degrees, back through the eye.
    lookVelocity_ = {v * std::cos(angle + tarvel2d::Maths::Pi), v * std::sin(angle + tarvel2d::Maths::Pi)};
}

} // namespace lumbrix
