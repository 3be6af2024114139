#include "objects/scenery/backgrounds/LightPowerBackground.h"

#include "engine/scene/Node.h"
#include "engine/util/Color.h"
#include "world/LevelScene.h"
#include "world/scene/LevelLight.h"

namespace lumbrix {

void LightPowerBackground::Update(float) {
    // Alpha is scaled with the colour: the picture also thins out in the dark.
    Clip()->SetColor(tarvel2d::Color(255, 255, 255, 255) * ((Game().Lighting().LightPower() + 0.3f) / 1.3f));
}

} // namespace lumbrix
