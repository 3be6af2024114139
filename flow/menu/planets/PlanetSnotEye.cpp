/*
 * Gives the rope creature's eye the monster eye clips and a spread of π, so its glances cover
 * every direction.
 */
#include "flow/menu/planets/PlanetSnotEye.h"

#include "content/ClipFactory.h"
#include "engine/util/Maths.h"

namespace lumbrix {

void PlanetSnotEye::CreateDefaultView() {
    defaultEye_ = ClipFactory::Create("common/McEyeMonster");
    defaultEyeBall_ = ClipFactory::Create("common/McEyeBallMonster");
}

float PlanetSnotEye::Spread() const {
    return tarvel2d::Maths::Pi;
}

} // namespace lumbrix
