#pragma once

#include "engine/util/Vector2.h"

#include <string>
#include <vector>

namespace lumbrix {

// How alike two levels are by their items: each item's kind (its class, or the shape of a plain
// static body) and place. A layout is laid over the other as it is, mirrored left to right, and
// shifted so that a pair of like items meet; a half of a level (items left or right of its middle)
// is laid over the other level and over its halves too, so a level whose left half is another level
// is found. The score of one overlay is the items that meet (same kind, within Reach pixels, each
// item used once) over the larger item count; the likeness is the best overlay's score.
class LevelLikeness {
public:
    struct Item {
        std::string Kind;
        // Level pixels, y up.
        tarvel2d::Vector2 At;
    };
    struct Layout {
        std::string Name;
        float Width = 0.0f;
        std::vector<Item> Items;
    };
    struct Score {
        float Value = 0.0f;
        // "as is", "mirrored", with "left half of A", "right half of B" and a shift when used.
        std::string How;
    };

    // Two items meet within this distance: a third of the hero's width would already read as moved.
    static constexpr float Reach = 45.0f;
    // A half takes part only with at least this many items, so small halves match nothing by chance.
    static constexpr std::size_t HalfItems = 6;

    // A level file's layout (hints, backgrounds and scenery, a foreground with no object, left
    // out). A file that cannot be read is an exception naming the file.
    static Layout Read(const std::string& path);
    static Score Compare(const Layout& a, const Layout& b);

private:
    static float Overlay(const std::vector<Item>& a, const std::vector<Item>& b, bool mirrored, float width,
                         tarvel2d::Vector2 shift);
};

} // namespace lumbrix
