/*
 * Checks the level's combined totals against the LevelLimits bounds. Each check goes through
 * Check, so the first total past its bound throws.
 */
#include "world/builder/LevelLimits.h"

#include "engine/util/Exceptions.h"

namespace lumbrix {

void LevelLimits::Check(int64_t count, int64_t limit, const std::string& lead, const std::string& things) {
    // A count equal to its limit passes: 200 shapes against 200 is allowed, while 201 throws "the
    // level's bodies have 201 shapes, more than the 200 allowed."
    if (count <= limit)
        return;
    throw tarvel2d::InvalidDataException(lead + " " + std::to_string(count) + " " + things + ", more than the " +
                                         std::to_string(limit) + " allowed.");
}

void LevelLimits::CheckLevel(const ItemCount& count) {
    Check(count.Shapes, Shapes, "the level's bodies have", "shapes");
    Check(count.GroundPieces, LevelGroundPieces, "the level's grounds make", "pieces");
    Check(count.LianaSamples, LianaSamples, "the level's lianas make", "curve samples");
}

} // namespace lumbrix
