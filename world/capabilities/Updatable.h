#pragma once

#include "engine/util/IUpdatable.h"

namespace lumbrix {

// Base of the level's updated things (game objects, the level builder, the body updater); its own
// update does nothing.
class Updatable : public tarvel2d::IUpdatable {
public:
    void Update(float dt) override {}
};

} // namespace lumbrix
