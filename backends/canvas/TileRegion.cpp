/*
 * Keeps one byte per tile and counts the marked tiles in marked_. Mark and MarkAll set tiles and
 * invalidate the cached runs. MakeRuns rebuilds the runs lazily, one list per tile row, for RunsAt
 * and Rects. Rects stacks identical runs from successive tile rows into rectangles.
 */
#include "backends/canvas/TileRegion.h"

#include "engine/util/Exceptions.h"

#include <algorithm>
#include <cmath>

namespace lumbrix::canvas {

TileRegion::TileRegion(int width, int height, int tile) : width_(width), height_(height), tile_(tile) {
    if (width <= 0 || height <= 0 || tile <= 0) {
        throw tarvel2d::ArgumentOutOfRangeException("tile", "A region needs a positive size and tile.");
    }
    // Ceiling division keeps a partial tile at the edge: 100×50 with tile 32 gives 4 columns and 2
    // rows.
    columns_ = (width + tile - 1) / tile;
    rows_ = (height + tile - 1) / tile;
    tiles_.assign(static_cast<size_t>(columns_) * rows_, 0);
}

void TileRegion::Mark(const Rect& rect) {
    // The test is written negated so that NaN, for which every comparison is false, lands here
    // too. An inverted but finite rectangle marks nothing.
    if (!(rect.Left <= rect.Right && rect.Top <= rect.Bottom)) {
        if (std::isnan(rect.Left) || std::isnan(rect.Right) || std::isnan(rect.Top) || std::isnan(rect.Bottom)) {
            MarkAll(); // a picture with no bounds may be anywhere
        }
        return;
    }
    // A pixel is drawn when its centre is inside; the half pixel either side covers rounding.
    const auto column = [this](double x) {
        // Clamped to the grid, so a rectangle partly off the target marks the edge tiles.
        return static_cast<int>(std::clamp(std::floor(x / tile_), 0.0, static_cast<double>(columns_ - 1)));
    };
    const auto row = [this](double y) {
        return static_cast<int>(std::clamp(std::floor(y / tile_), 0.0, static_cast<double>(rows_ - 1)));
    };
    if (rect.Right + 1.0 < 0.0 || rect.Bottom + 1.0 < 0.0 || rect.Left - 1.0 > width_ || rect.Top - 1.0 > height_) {
        return;
    }
    // Example with tile 32: Left 31.5 and Right 40 look up 30.5 and 41, giving columns 0 and 1.
    const int c0 = column(rect.Left - 1.0), c1 = column(rect.Right + 1.0);
    const int r0 = row(rect.Top - 1.0), r1 = row(rect.Bottom + 1.0);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            uint8_t& tile = tiles_[static_cast<size_t>(r) * columns_ + c];
            // Only tiles not yet marked are counted, so overlapping marks do not inflate Fraction.
            marked_ += tile == 0 ? 1 : 0;
            tile = 1;
        }
    }
    runsMade_ = false;
}

void TileRegion::MarkAll() {
    std::fill(tiles_.begin(), tiles_.end(), uint8_t{1});
    marked_ = static_cast<int>(tiles_.size());
    runsMade_ = false;
}

// The constructor guarantees at least one tile, so the divisor is never zero.
double TileRegion::Fraction() const {
    return static_cast<double>(marked_) / static_cast<double>(tiles_.size());
}

void TileRegion::MakeRuns() const {
    if (runsMade_) {
        return;
    }
    runs_.assign(static_cast<size_t>(rows_), {});
    for (int r = 0; r < rows_; ++r) {
        const uint8_t* row = &tiles_[static_cast<size_t>(r) * columns_];
        for (int c = 0; c < columns_;) {
            if (row[c] == 0) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < columns_ && row[c] != 0) {
                ++c;
            }
            // Adjacent marked columns merge into one run, with its right edge clipped to the
            // width: columns 2 and 3 of a 100-wide target with tile 32 give [64, 100).
            runs_[static_cast<size_t>(r)].push_back({start * tile_, std::min(width_, c * tile_)});
        }
    }
    runsMade_ = true;
}

std::vector<IRect> TileRegion::Rects() const {
    MakeRuns();
    std::vector<IRect> rects;
    std::vector<size_t> open; // rects ending at the row above, by their run
    for (int r = 0; r < rows_; ++r) {
        // The last row of tiles is clipped to the height.
        const int top = r * tile_, bottom = std::min(height_, top + tile_);
        std::vector<size_t> next;
        for (const Run& run : runs_[static_cast<size_t>(r)]) {
            // A run extends a rectangle only when that rectangle reached the row just above with
            // exactly the same edges; otherwise it starts a new rectangle. A rectangle that is not
            // extended drops out of open and stays closed.
            const auto same = std::find_if(open.begin(), open.end(), [&](size_t i) {
                return rects[i].Left == run.Left && rects[i].Right == run.Right;
            });
            if (same != open.end()) {
                rects[*same].Bottom = bottom;
                next.push_back(*same);
            } else {
                rects.push_back({run.Left, top, run.Right, bottom});
                next.push_back(rects.size() - 1);
            }
        }
        open = std::move(next);
    }
    return rects;
}

} // namespace lumbrix::canvas
