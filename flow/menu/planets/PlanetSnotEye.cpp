#include "flow/menu/planets/PlanetSnotEye.h"

#include "content/ClipFactory.h"

#include <numbers>

namespace lumbrix {

void PlanetSnotEye::CreateDefaultView() {
    defaultEye_ = ClipFactory::Create("common/McEyeMonster");
    defaultEyeBall_ = ClipFactory::Create("common/McEyeBallMonster");
}

float PlanetSnotEye::Spread() const {
    return std::numbers::pi_v<float>;
}

} // namespace lumbrix
