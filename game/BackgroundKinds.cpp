/*
 * Registers seven background kind names with BackgroundFactory. Each comes with a maker that
 * builds the background from its clip, its config table and the level scene, and returns it upcast
 * to BackgroundBase. Of<T> forwards to a plain constructor, while RotatableBackground alone also
 * gets a turn speed taken from its config.
 */
#include "game/Kinds.h"

#include "world/BackgroundFactory.h"

#include "content/levels/Hashtable.h"
#include "objects/scenery/backgrounds/FadeBackground.h"
#include "objects/scenery/backgrounds/LightPowerBackground.h"
#include "objects/scenery/backgrounds/MoveBackground.h"
#include "objects/scenery/backgrounds/RadiusRotatableBackground.h"
#include "objects/scenery/backgrounds/RotatableBackground.h"
#include "objects/scenery/backgrounds/SunBackground.h"
#include "world/BackgroundBase.h"

// Every kind of background a level file names.

namespace lumbrix {

namespace {

// Each maker returns BackgroundBase, so every kind fits the one Maker type the factory stores.
template <class T> BackgroundFactory::Maker Of() {
    return [](std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config, LevelScene& game) {
        return std::static_pointer_cast<BackgroundBase>(
            std::make_shared<T>(std::move(clip), std::move(config), game));
    };
}

// Built as a moving background, then turned at half the item's "speed".
BackgroundFactory::Maker TurningBackground() {
    return [](std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config, LevelScene& game) {
        // The speed is read before config is moved into the constructor, so the table is still
        // reachable here; a "speed" of 2 gives 1.
        const float speed = config->GetFloat("speed") * 0.5f;
        return std::static_pointer_cast<BackgroundBase>(
            std::make_shared<RotatableBackground>(std::move(clip), std::move(config), game, speed));
    };
}

} // namespace

void RegisterBackgroundKinds() {
    const std::pair<const char*, BackgroundFactory::Maker> kinds[] = {
        {"RotatableBackground", TurningBackground()},
        {"LightPowerBackground", Of<LightPowerBackground>()},
        {"RadiusRotatableBackground", Of<RadiusRotatableBackground>()},
        {"SunBackground", Of<SunBackground>()},
        {"BackgroundBase", Of<BackgroundBase>()},
        {"FadeBackground", Of<FadeBackground>()},
        {"MoveBackground", Of<MoveBackground>()},
    };
    // The name strings are the keys level files use; "BackgroundBase" maps to the base class
    // itself.
    for (const auto& [name, maker] : kinds)
        BackgroundFactory::Register(name, maker);
}

} // namespace lumbrix
