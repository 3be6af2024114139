/*
 * Steps the portal, then each satellite from a local copy of the satellite list.
 */
#include "level/MenuPortal.h"

namespace lumbrix {

void MenuPortal::Update(float dt) {
    Portal::Update(dt);
    const std::vector<std::shared_ptr<Satellite>> satellites = Satellites();
    for (const auto& satellite : satellites)
        satellite->Update(dt);
}

} // namespace lumbrix
