#pragma once

#include <string>
#include <vector>

namespace lumbrix {

// The levelsheet probe: every level of the pack, in table order then the final level, drawn at its
// first frame in a 1280 x 720 window and shrunk onto one labelled tile of a contact sheet.
class LevelSheet {
public:
    struct Tile {
        int File = 0;
        // "<chapter>-<slot> level <file>", "final level 169"; a missing level's ends in " missing".
        std::string Label;
        bool Missing = false;
        // The tile's picture, in sheet pixels.
        int X = 0, Y = 0;
    };

    static constexpr int WindowWidth = 1280;
    static constexpr int WindowHeight = 720;
    static constexpr int Shrink = 5;
    static constexpr int TileWidth = WindowWidth / Shrink;
    static constexpr int TileHeight = WindowHeight / Shrink;
    static constexpr int LabelHeight = 22;
    static constexpr int Gap = 6;
    static constexpr int Columns = 10;

    // Draws the sheet and writes it as a PNG; a level that cannot be read or built fails with its
    // file named. Returns the tiles in sheet order.
    static std::vector<Tile> Write(const std::string& path);
};

} // namespace lumbrix
