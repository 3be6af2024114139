#pragma once

#include <optional>

namespace lumbrix::canvas {

// Places glyph bitmaps in a square page, shelf by shelf: left to right along a row as high as its
// tallest glyph, a new row below when one is full. A pixel of padding right of and below each
// keeps bilinear samples from bleeding into neighbours.
class GlyphShelves {
public:
    struct Place {
        int X = 0;
        int Y = 0;
    };

    explicit GlyphShelves(int side) : side_(side) {}

    // Where a bitmap of that size goes; none when the page has no room left for it.
    std::optional<Place> Add(int width, int height);
    // Empties the page.
    void Reset();
    int Side() const { return side_; }

private:
    int side_;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
};

} // namespace lumbrix::canvas
