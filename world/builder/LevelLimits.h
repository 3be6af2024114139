#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumbrix {

// How much one level file may make. A level file is a few kilobytes of text, but some of its
// numbers multiply: a far point makes a long ground of many pieces, far rope ends a rope of many
// parts. Past these bounds the item is refused before it is built, so a bad level fails its load at
// once instead of freezing the game for minutes. Each bound is many times what the largest level of
// the pack makes.
class LevelLimits {
public:
    // Pieces of one plasticine ground (each a body with its clip, grass and flies). A ground around
    // the whole of the largest level (1600 x 1600 pixels) is about 360 pieces; the pack's largest
    // ground has 154. Below the level's bodies, so one ground never passes them once built.
    static constexpr int64_t GroundPieces = 500;
    // Parts of one rope (each a body and a joint). At the shortest part (20 pixels) 500 parts span
    // 10,000 pixels, four times the largest level's diagonal; the pack's longest rope has 10. The rope
    // metrics' own cap of 100,000 only keeps their arithmetic in range.
    static constexpr int64_t RopeParts = 500;
    // Curve samples of one liana (one per 8 pixels, recomputed every frame): 10,000 follow 80,000
    // pixels of liana; the pack's longest has 16.
    static constexpr int64_t LianaSamples = 10000;
    // Bodies of the whole level, whatever made them: many grounds or ropes each within its bound
    // stop here. The pack's fullest level has 317; 600 bodies in one heap still step at 60 frames a
    // second headless on two cores (docs/PERFORMANCE.md), 1,000 do not.
    static constexpr int64_t Bodies = 600;
    // Items the level lists, counted before anything is built: each makes at least one body. The
    // pack's fullest level lists 38.
    static constexpr int64_t Items = 600;
    // Energies, counted before anything is built: each is a body, five parts that fly to the hero
    // and their particles. The pack's levels have at most 3.
    static constexpr int64_t Energies = 200;

    // Counts the level's items, and its energies, before anything is built, and refuses too many.
    // items: each item's clip type, or its type when it has none.
    static void CheckItems(const std::vector<std::string>& items);

    // Refuses count things past limit: an InvalidDataException "<lead> <count> <things>, more than
    // the <limit> allowed." (lead names the key and what makes them).
    static void Check(int64_t count, int64_t limit, const std::string& lead, const std::string& things);
};

} // namespace lumbrix
