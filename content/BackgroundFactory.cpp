#include "content/BackgroundFactory.h"

#include "content/BackgroundBase.h"
#include "content/builder/standins/FadeBackground.h"
#include "content/builder/standins/LightPowerBackground.h"
#include "content/builder/standins/MoveBackground.h"
#include "content/builder/standins/RadiusRotatableBackground.h"
#include "content/builder/standins/RotatableBackground.h"
#include "content/builder/standins/SunBackground.h"
#include "engine/util/Exceptions.h"

#include <algorithm>
#include <unordered_map>

namespace lumbrix {

namespace {

template <class T> BackgroundFactory::Maker Of() {
    return [](std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config, LumbrixGame& game) {
        return std::static_pointer_cast<BackgroundBase>(
            std::make_shared<T>(std::move(clip), std::move(config), game));
    };
}

std::unordered_map<std::string, BackgroundFactory::Maker>& BackgroundMakers() {
    static std::unordered_map<std::string, BackgroundFactory::Maker> registry{
        {"RotatableBackground", Of<standin::RotatableBackground>()},
        {"LightPowerBackground", Of<standin::LightPowerBackground>()},
        {"RadiusRotatableBackground", Of<standin::RadiusRotatableBackground>()},
        {"SunBackground", Of<standin::SunBackground>()},
        {"BackgroundBase", Of<BackgroundBase>()},
        {"FadeBackground", Of<standin::FadeBackground>()},
        {"MoveBackground", Of<standin::MoveBackground>()},
    };
    return registry;
}

} // namespace

std::shared_ptr<BackgroundBase> BackgroundFactory::Create(const std::optional<std::string>& type,
                                                          std::shared_ptr<tarvel2d::Node> clip,
                                                          std::shared_ptr<Hashtable> config,
                                                          LumbrixGame& game) {
    auto found = type ? BackgroundMakers().find(*type) : BackgroundMakers().end();
    if (found == BackgroundMakers().end())
        throw tarvel2d::InvalidDataException("No background type '" + type.value_or("") + "'.");
    const Maker maker = found->second;
    return maker(std::move(clip), std::move(config), game);
}

BackgroundFactory::Maker BackgroundFactory::Register(const std::string& name, Maker maker) {
    Maker previous;
    if (auto found = BackgroundMakers().find(name); found != BackgroundMakers().end()) {
        previous = std::move(found->second);
        BackgroundMakers().erase(found);
    }
    if (maker)
        BackgroundMakers().emplace(name, std::move(maker));
    return previous;
}

std::vector<std::string> BackgroundFactory::Names() {
    std::vector<std::string> names;
    for (const auto& [name, maker] : BackgroundMakers())
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace lumbrix
