#include "world/builder/LevelLimits.h"

#include "engine/util/Exceptions.h"

#include <algorithm>

namespace lumbrix {

void LevelLimits::Check(int64_t count, int64_t limit, const std::string& lead, const std::string& things) {
    if (count <= limit)
        return;
    throw tarvel2d::InvalidDataException(lead + " " + std::to_string(count) + " " + things + ", more than the " +
                                         std::to_string(limit) + " allowed.");
}

void LevelLimits::CheckItems(const std::vector<std::string>& items) {
    Check(static_cast<int64_t>(items.size()), Items, "the level lists", "items");
    const auto energies = std::count(items.begin(), items.end(), std::string("EnergyBodyClip"));
    Check(energies, Energies, "the level lists", "energies");
}

} // namespace lumbrix
