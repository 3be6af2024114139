/*
 * Couples the level's light power to a veil's opacity. With the intro pending, the veil starts
 * opaque and each update thins it until it hides. Otherwise it is hidden at once, and updates only
 * hold the light power at 1.
 */
#include "objects/scenery/backgrounds/FadeBackground.h"

#include "engine/scene/Node.h"
#include "world/LevelScene.h"
#include "world/scene/LevelFlow.h"
#include "world/scene/LevelLight.h"

namespace lumbrix {

FadeBackground::FadeBackground(std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config,
                               LevelScene& game)
    : BackgroundBase(std::move(clip), std::move(config), game) {
    if (Game().Flow().IntroPending()) {
        fadeValue_ = 1.0f;
    } else {
        Clip()->SetOpacityFloat(0.0f);
        Clip()->SetVisible(false);
    }
}

void FadeBackground::Update(float dt) {
    tarvel2d::Node& veil = *Clip();
    // The light power follows what is left of the veil in the same frame.
    Game().Lighting().SetLightPower(1.0f - veil.OpacityFloat());
    if (!veil.Visible())
        return;
    // With dt in seconds this loses 1/30 a second: 0.5 after 15 s, and hidden after 30 s.
    fadeValue_ -= 2.0f * dt / 60.0f;
    veil.SetOpacityFloat(fadeValue_);
    if (veil.OpacityFloat() <= 0.0f)
        veil.SetVisible(false);
}

} // namespace lumbrix
