/*
 * Hands out top-left corners on the page in order, tracking only the current row's start, position
 * and height.
 */
#include "backends/canvas/GlyphShelves.h"

#include <algorithm>

namespace lumbrix::canvas {

std::optional<GlyphShelves::Place> GlyphShelves::Add(int width, int height) {
    constexpr int padding = 1;
    if (width + padding > side_ || height + padding > side_) {
        return std::nullopt;
    }
    // Row full: the next row starts below the tallest glyph so far.
    if (shelfX_ + width + padding > side_) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + padding > side_) {
        return std::nullopt;
    }
    const Place place{shelfX_, shelfY_};
    shelfX_ += width + padding;
    // The padding pixel below is part of the row's height.
    shelfHeight_ = std::max(shelfHeight_, height + padding);
    return place;
}

void GlyphShelves::Reset() {
    shelfX_ = shelfY_ = shelfHeight_ = 0;
}

} // namespace lumbrix::canvas
