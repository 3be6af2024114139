/*
 * Keeps a process-wide table of background makers keyed by type name. Create looks up the level's
 * type and calls its maker; Register replaces or removes a maker and hands back the one it had;
 * Names lists the registered types. Kinds are usable only after they are registered.
 */
#include "world/BackgroundFactory.h"

#include "world/BackgroundBase.h"
#include "content/levels/Hashtable.h"
#include "engine/util/Exceptions.h"

#include <algorithm>
#include <unordered_map>

namespace lumbrix {

namespace {

// Empty until the program registers the game's kinds (RegisterKinds, game/BackgroundKinds.cpp).
std::unordered_map<std::string, BackgroundFactory::Maker>& BackgroundMakers() {
    static std::unordered_map<std::string, BackgroundFactory::Maker> registry;
    return registry;
}

} // namespace

std::shared_ptr<BackgroundBase> BackgroundFactory::Create(const std::optional<std::string>& type,
                                                          std::shared_ptr<tarvel2d::Node> clip,
                                                          std::shared_ptr<Hashtable> config,
                                                          LevelScene& game) {
    // A level without a type matches nothing and takes the error path.
    auto found = type ? BackgroundMakers().find(*type) : BackgroundMakers().end();
    if (found == BackgroundMakers().end()) {
        // A program that never registered the game's kinds knows no background at all: say so,
        // rather than blame the level's type name.
        if (BackgroundMakers().empty())
            throw tarvel2d::InvalidDataException("No background type '" + type.value_or("") +
                                                 "': no kinds are registered (RegisterKinds() was not called).");
        throw tarvel2d::InvalidDataException("No background type '" + type.value_or("") + "'.");
    }
    // The maker is copied before it runs, so a maker that registers its own name again does not
    // destroy the callable while it runs.
    const Maker maker = found->second;
    return maker(std::move(clip), std::move(config), game);
}

BackgroundFactory::Maker BackgroundFactory::Register(const std::string& name, Maker maker) {
    Maker previous;
    // The old entry is erased first, since emplace leaves an existing key as it is.
    if (auto found = BackgroundMakers().find(name); found != BackgroundMakers().end()) {
        previous = std::move(found->second);
        BackgroundMakers().erase(found);
    }
    // An empty maker only removes the name.
    if (maker)
        BackgroundMakers().emplace(name, std::move(maker));
    return previous;
}

std::vector<std::string> BackgroundFactory::Names() {
    std::vector<std::string> names;
    for (const auto& [name, maker] : BackgroundMakers())
        names.push_back(name);
    // The map's order is unspecified, so the names are sorted for a steady listing.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace lumbrix
