#pragma once

#include <cstdint>

namespace lumbrix {

// What a level item will make, read from its table before anything is built: its processor's part
// and its object's (LevelBuilderBase::CountLevel adds them up for the level's limits).
struct ItemCount {
    // Shapes of every body made (a body has one at least), the grounds' pieces aside: what the
    // physics step pays for when bodies touch.
    int64_t Shapes = 0;
    // Pieces of plasticine ground (kinematic bodies that never touch one another).
    int64_t GroundPieces = 0;
    // Curve samples of lianas, recomputed every frame.
    int64_t LianaSamples = 0;

    ItemCount& operator+=(const ItemCount& other) {
        Shapes += other.Shapes;
        GroundPieces += other.GroundPieces;
        LianaSamples += other.LianaSamples;
        return *this;
    }
};

} // namespace lumbrix
