/*
 * On each update, tints the stone's view white times the level's light power, so the stone darkens
 * and brightens with the lighting.
 */
#include "objects/hazards/StoneBodyClip.h"

#include "engine/scene/Node.h"
#include "engine/util/Color.h"
#include "world/LevelScene.h"
#include "world/scene/LevelLight.h"

namespace lumbrix {

void StoneBodyClip::Update(float dt) {
    LumbrixBodyClip::Update(dt);
    if (const std::shared_ptr<tarvel2d::Node>& view = Clip())
        view->SetColor(tarvel2d::Color::White() * Game().Lighting().LightPower());
}

} // namespace lumbrix
