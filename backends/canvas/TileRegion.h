#pragma once

#include "backends/canvas/Geometry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace lumbrix::canvas {

// A part of a target as square tiles: what changed between two frames, to be drawn again and shown.
// Marked with rectangles in pixels; read as runs of pixels along a row and as rectangles.
class TileRegion {
public:
    struct Run {
        int Left = 0;
        int Right = 0; // exclusive
    };

    TileRegion(int width, int height, int tile);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Tile() const { return tile_; }

    // Marks the tiles holding any pixel whose centre may lie inside the rectangle.
    void Mark(const Rect& rect);
    void MarkAll();
    // The share of the target's tiles marked, 0 to 1.
    double Fraction() const;
    bool IsEmpty() const { return marked_ == 0; }

    // The marked pixels of row y as runs, left to right. Inline: the raster asks once a row of
    // every triangle it draws.
    std::span<const Run> RunsAt(int y) const {
        if (!runsMade_)
            MakeRuns();
        if (y < 0 || y >= height_)
            return {};
        return runs_[static_cast<size_t>(y / tile_)];
    }
    // The marked tiles as rectangles: the runs of each row of tiles, a run repeated in the rows of
    // tiles below it joined to it.
    std::vector<IRect> Rects() const;

private:
    void MakeRuns() const;

    int width_;
    int height_;
    int tile_;
    int columns_;
    int rows_;
    std::vector<uint8_t> tiles_;
    int marked_ = 0;
    mutable bool runsMade_ = false;
    mutable std::vector<std::vector<Run>> runs_; // per row of tiles
};

} // namespace lumbrix::canvas
