#pragma once

#include <cstdint>
#include <string>

namespace lumbrix {

// What an object of a kind adds to its item's count, and how many of the kind a level may list
// (LevelBuilderBase::CountLevel reads it before anything is built).
struct KindCount {
    // Shapes the object may make beyond its item's (bodies of its own, fixtures on its body),
    // at its start or later.
    int64_t Shapes = 0;
    // The most a level may list; 0: no bound of its own.
    int64_t Limit = 0;
    // The kind in a refusal: "the level lists 101 energies, more than the 100 allowed." Kinds of
    // one plural are counted together (every hint is one of the "hints").
    std::string Plural;
};

} // namespace lumbrix
