#include "objects/scenery/backgrounds/LightPowerBackground.h"

#include "engine/scene/Node.h"
#include "engine/util/Color.h"
#include "world/LevelScene.h"

namespace lumbrix {

void LightPowerBackground::Update(float) {
    // Alpha is scaled with the colour: the picture also thins out in the dark.
    Clip()->SetColor(tarvel2d::Color(255, 255, 255, 255) * ((Game().LightPower() + 0.3f) / 1.3f));
}

} // namespace lumbrix
