#pragma once

#include "objects/particles/Portal.h"

namespace lumbrix {

// The portal of the level-complete view. Outside a level nobody updates its satellites, so it
// updates them itself.
class MenuPortal : public Portal {
public:
    MenuPortal(tarvel2d::Vector2 centre, const std::string& spriteName)
        : Portal(nullptr, centre, spriteName) {}

    void Update(float dt) override;
};

} // namespace lumbrix
