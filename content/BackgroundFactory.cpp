/*
 * Maps background type names to makers that each build one BackgroundBase kind from a display
 * clip, the item's config table and the game. The map is a function-local static, built on first
 * use and shared for the whole process by Create, Register and Names. Create looks a name up and
 * runs a copy of its maker. Register replaces or removes a maker and returns the one it displaced.
 * Names lists the keys in sorted order.
 */
#include "content/BackgroundFactory.h"

#include "content/BackgroundBase.h"
#include "content/levels/Hashtable.h"
#include "engine/util/Exceptions.h"
#include "objects/scenery/backgrounds/FadeBackground.h"
#include "objects/scenery/backgrounds/LightPowerBackground.h"
#include "objects/scenery/backgrounds/MoveBackground.h"
#include "objects/scenery/backgrounds/RadiusRotatableBackground.h"
#include "objects/scenery/backgrounds/RotatableBackground.h"
#include "objects/scenery/backgrounds/SunBackground.h"

#include <algorithm>
#include <unordered_map>

namespace lumbrix {

namespace {

// Wraps T's three-argument constructor in a Maker that upcasts the new object to BackgroundBase,
// so every registry entry has the same signature.
template <class T> BackgroundFactory::Maker Of() {
    return [](std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config, LumbrixGame& game) {
        return std::static_pointer_cast<BackgroundBase>(
            std::make_shared<T>(std::move(clip), std::move(config), game));
    };
}

// Built as a moving background, then turned at half the item's "speed".
BackgroundFactory::Maker TurningBackground() {
    return [](std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config, LumbrixGame& game) {
        // The speed is read before config is moved into the constructor. For example, a "speed" of
        // 3 passes 1.5 as the constructor's fourth argument.
        const float speed = config->GetFloat("speed") * 0.5f;
        return std::static_pointer_cast<BackgroundBase>(
            std::make_shared<RotatableBackground>(std::move(clip), std::move(config), game, speed));
    };
}

std::unordered_map<std::string, BackgroundFactory::Maker>& BackgroundMakers() {
    // Initialised once, on the first call. Register later edits this same map, so its entries can
    // differ from this list at run time.
    static std::unordered_map<std::string, BackgroundFactory::Maker> registry{
        {"RotatableBackground", TurningBackground()},
        {"LightPowerBackground", Of<LightPowerBackground>()},
        {"RadiusRotatableBackground", Of<RadiusRotatableBackground>()},
        {"SunBackground", Of<SunBackground>()},
        {"BackgroundBase", Of<BackgroundBase>()},
        {"FadeBackground", Of<FadeBackground>()},
        {"MoveBackground", Of<MoveBackground>()},
    };
    return registry;
}

} // namespace

std::shared_ptr<BackgroundBase> BackgroundFactory::Create(const std::optional<std::string>& type,
                                                          std::shared_ptr<tarvel2d::Node> clip,
                                                          std::shared_ptr<Hashtable> config,
                                                          LumbrixGame& game) {
    // An absent type is handled like an unknown one, so both reach the throw. value_or("") keeps
    // the message buildable when the type is absent.
    auto found = type ? BackgroundMakers().find(*type) : BackgroundMakers().end();
    if (found == BackgroundMakers().end())
        throw tarvel2d::InvalidDataException("No background type '" + type.value_or("") + "'.");
    // The maker is copied before it is called. If a constructor calls Register for this name while
    // it runs, the function object still running is not destroyed.
    const Maker maker = found->second;
    return maker(std::move(clip), std::move(config), game);
}

// Returns the maker previously stored under the name, or an empty one if the name was new. Passing
// an empty maker only removes the name.
BackgroundFactory::Maker BackgroundFactory::Register(const std::string& name, Maker maker) {
    Maker previous;
    if (auto found = BackgroundMakers().find(name); found != BackgroundMakers().end()) {
        previous = std::move(found->second);
        // The entry is erased and then re-emplaced rather than assigned. This way an empty maker
        // leaves no entry behind that Create would find and call.
        BackgroundMakers().erase(found);
    }
    if (maker)
        BackgroundMakers().emplace(name, std::move(maker));
    return previous;
}

// The keys come from an unordered map, so they are sorted to give a stable order.
std::vector<std::string> BackgroundFactory::Names() {
    std::vector<std::string> names;
    for (const auto& [name, maker] : BackgroundMakers())
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace lumbrix
