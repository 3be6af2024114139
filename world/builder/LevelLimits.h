#pragma once

#include "world/builder/ItemCount.h"

#include <cstdint>
#include <string>

namespace lumbrix {

// How much one level file may make. A level file is a few kilobytes of text, but some of its
// numbers multiply: a far point makes a long ground of many pieces, far rope ends a rope of many
// parts, and a level may list thousands of items. Everything is counted from the parsed file
// before anything is built (LevelBuilderBase::CountLevel), so a level past a bound fails its load
// at once. Each bound is several times what the fullest level of the pack makes; together they
// keep the costliest level allowed within a second to build and a frame of 1/60 s to step
// (docs/PERFORMANCE.md, "Level limits"; BM_LevelAtLimits).
class LevelLimits {
public:
    // Items the level lists; each has a view or an object, most a body. The pack's fullest level
    // lists 38.
    static constexpr int64_t Items = 600;
    // Shapes of the level's bodies, the grounds' pieces aside (a body without shapes counts one):
    // bodies touching cost the step by their shapes, whatever made them. The pack's most is 56 (a
    // level of ropes).
    static constexpr int64_t Shapes = 200;
    // Pieces of one plasticine ground (each a kinematic body with its clip, grass and flies). A
    // ground around the whole of the largest level (1600 x 1600 pixels) is about 360 pieces; the
    // pack's largest ground has 154.
    static constexpr int64_t GroundPieces = 500;
    // Pieces of all the level's grounds, which never touch one another; the pack's most is 305.
    static constexpr int64_t LevelGroundPieces = 1500;
    // Parts of one rope (each a body and a joint). At the shortest part (20 pixels) 150 parts span
    // 3,000 pixels, more than the largest level's diagonal; the pack's longest rope has 10. Below
    // the shapes, so one rope is named before the level's total passes them.
    static constexpr int64_t RopeParts = 150;
    // Curve samples of one liana, and of all the level's (one per 8 pixels, recomputed every
    // frame): 2,000 follow 16,000 pixels of liana; the pack's longest has 16.
    static constexpr int64_t LianaSamples = 2000;
    // Energies: each is a body, five parts that fly to the hero and their particles. The pack's
    // levels have at most 3.
    static constexpr int64_t Energies = 100;
    // Tutorial hints, every kind together: each looks for what it points at among the level's
    // objects every frame. The pack's levels have at most 1.
    static constexpr int64_t Hints = 20;

    // Refuses a level whose items together make more than the bounds above allow.
    static void CheckLevel(const ItemCount& count);

    // Refuses count things past limit: an InvalidDataException "<lead> <count> <things>, more than
    // the <limit> allowed." (lead names the key and what makes them).
    static void Check(int64_t count, int64_t limit, const std::string& lead, const std::string& things);
};

} // namespace lumbrix
