#pragma once

#include "engine/util/IUpdatable.h"

#include <list>
#include <memory>

namespace tarvel2d {

// Updates a list of updatables in the order added; an entry that reports ShouldRemove is dropped
// instead of updated.
class Updater : public IUpdatable {
public:
    void Add(std::shared_ptr<IUpdatable> updatable);
    void Update(float dt) override;

private:
    std::list<std::shared_ptr<IUpdatable>> updatables_;
};

} // namespace tarvel2d
