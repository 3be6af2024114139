#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lumbrix {

// What the probe does, apart from its command line, so tests can call it too.
class ClipGallery {
public:
    // One line per name: "<name> <kind> <path> <node type>[ <instance>=<type>:<path> ...]", or
    // "<name> unknown - Node". Every name is made through the catalog, so unknown ones are traced.
    // With no names, all catalog names in ordinal order.
    static void List(const std::vector<std::string>& names, std::ostream& out);

    // Every catalog name in ordinal order.
    static std::vector<std::string> CatalogNames();

    struct Cell {
        std::string Label; // the catalog name, the asset's path or "textures/<name>"
        int X = 0, Y = 0, Width = 0, Height = 0;
        bool MovieClip = false;
    };
    // Draws every catalog name, every asset loaded by path and every texture on one labelled grid and
    // writes it as a PNG; returns the cells in drawing order.
    static std::vector<Cell> Sheet(const std::string& path);

    static constexpr int CellWidth = 128;
    static constexpr int CellHeight = 148; // the picture's square and its label below
    static constexpr int Columns = 24;
};

} // namespace lumbrix
