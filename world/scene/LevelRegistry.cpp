/*
 * Drops expired grounds and looks teleports up by id through the registry's weak pointers.
 */
#include "world/scene/LevelRegistry.h"

#include "engine/util/IUpdatable.h"

namespace lumbrix {

void LevelRegistry::PruneGrounds() {
    std::erase_if(grounds_, [](const std::weak_ptr<BodyClip>& ground) { return ground.expired(); });
}

std::shared_ptr<BodyClip> LevelRegistry::GetTeleport(const std::string& id) const {
    auto found = teleports_.find(id);
    // An id still present reads null once its teleport is gone.
    return found == teleports_.end() ? nullptr : found->second.lock();
}

} // namespace lumbrix
