/*
 * Fades the level's decorative flies as the intro's sun rises. With the intro pending, sunValue_
 * starts at 255, and each update writes it as the fly opacity and then lowers it. Without the
 * intro, the node's tweener is cleared and the flies are off. The first update still writes 0,
 * after which the value is negative.
 */
#include "objects/scenery/backgrounds/SunBackground.h"

#include "engine/scene/Node.h"
#include "world/LevelScene.h"
#include "world/scene/LevelFlow.h"
#include "world/scene/LevelLight.h"

namespace lumbrix {

SunBackground::SunBackground(std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config,
                             LevelScene& game)
    : MoveBackground(std::move(clip), std::move(config), game) {
    if (Game().Flow().IntroPending()) {
        sunValue_ = 255.0f;
    } else {
        Clip()->GetTweener().Clean();
        Game().Lighting().SetFlyOpacity(0.0f);
    }
}

void SunBackground::Update(float) {
    // Per frame, whatever the frame's length.
    if (sunValue_ >= 0.0f) {
        Game().Lighting().SetFlyOpacity(sunValue_);
        // From 255 it takes 638 updates to go below zero.
        sunValue_ -= 0.4f;
    } else {
        Game().Lighting().SetFlyOpacity(0.0f);
    }
}

} // namespace lumbrix
