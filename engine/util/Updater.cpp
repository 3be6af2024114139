#include "engine/util/Updater.h"

#include "engine/util/Exceptions.h"
#include "engine/util/IRemovable.h"

namespace tarvel2d {

void Updater::Add(std::shared_ptr<IUpdatable> updatable) {
    if (!updatable)
        throw ArgumentNullException("updatable");
    updatables_.push_back(std::move(updatable));
}

void Updater::Update(float dt) {
    for (auto it = updatables_.begin(); it != updatables_.end();) {
        auto* removable = dynamic_cast<IRemovable*>(it->get());
        if (removable != nullptr && removable->ShouldRemove()) {
            it = updatables_.erase(it);
            continue;
        }
        // Keep the entry alive through its own update; the next one is taken afterwards.
        std::shared_ptr<IUpdatable> current = *it;
        current->Update(dt);
        ++it;
    }
}

} // namespace tarvel2d
