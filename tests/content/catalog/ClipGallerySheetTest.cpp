/*
 * Runs the clipgallery program to render a contact sheet PNG, loads it with stb_image as RGBA and
 * rebuilds the order the cells are expected in: sorted distinct catalog names, then assets, then
 * textures, in table order. The sheet's size must match a 24-column grid of that many cells. Every
 * cell must differ somewhere from its backdrop, and each movie clip cell must show differing left
 * and right halves.
 */
#include "content/catalog/ClipCatalog.h"
#include "content/catalog/ClipTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

using namespace lumbrix;

namespace {

// The probe's grid.
constexpr int CellWidth = 128;
// Cells are taller than wide; the checks scan only the top CellWidth by CellWidth square of each
// cell.
constexpr int CellHeight = 148;
constexpr int Columns = 24;

// Pixels are row-major, 4 bytes each: At(2, 1) on a picture 10 wide points at byte (1 * 10 + 2) *
// 4 = 48.
struct Picture {
    int Width = 0, Height = 0;
    std::vector<unsigned char> Rgba;
    const unsigned char* At(int x, int y) const {
        return &Rgba[(static_cast<std::size_t>(y) * Width + x) * 4];
    }
};

// True when any of red, green or blue differs by more than 24; alpha is ignored, and the bytes
// promote to int so the difference may go negative before std::abs.
bool Differ(const unsigned char* a, const unsigned char* b) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > 24)
            return true;
    return false;
}

} // namespace

TEST(ClipGallerySheet, EveryCellShowsItsPictureAndEveryMovieClipMoves) {
    const std::string sheet = LUMBRIX_BUILD_DIR + "/clipgallery-sheet.png";
    // Removing the old sheet keeps a file left by an earlier run from passing the load below.
    std::filesystem::remove(sheet);
    std::string command = "cd " + LUMBRIX_BUILD_DIR + " && ./clipgallery --sheet " + sheet + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    Picture picture;
    int channels = 0;
    // Asking for 4 channels makes the buffer RGBA whatever the file stores, which At relies on;
    // null comes back when the file is missing or undecodable.
    unsigned char* data = stbi_load(sheet.c_str(), &picture.Width, &picture.Height, &channels, 4);
    ASSERT_TRUE(data);
    picture.Rgba.assign(data, data + static_cast<std::size_t>(picture.Width) * picture.Height * 4);
    stbi_image_free(data);

    // The cells in the probe's order: catalog names, assets by path, textures.
    struct Cell {
        std::string Label;
        bool MovieClip;
    };
    std::vector<Cell> cells;
    // The set drops a name that appears in several groups and sorts the rest, giving one cell per
    // name.
    std::set<std::string> names;
    for (const ClipTable::Group& group : ClipTable::Groups())
        for (const ClipTable::Row& row : group.Rows)
            names.insert(row.Name);
    for (const std::string& name : names)
        cells.push_back({name, ClipCatalog::Find(name)->Kind() == ClipKind::MovieClip});
    for (const ClipTable::Asset& asset : ClipTable::Assets())
        cells.push_back({asset.Path, asset.Kind == ClipKind::MovieClip});
    for (const char* texture : ClipTable::Textures())
        cells.push_back({std::string("textures/") + texture, false});
    ASSERT_EQ(picture.Width, Columns * CellWidth);
    // Rows round up: 100 cells give (100 + 23) / 24 = 5 rows, so 740 pixels.
    ASSERT_EQ(picture.Height, static_cast<int>((cells.size() + Columns - 1) / Columns) * CellHeight);

    int movieClips = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Cell 25 sits at left 128, top 148, the second cell of the second row.
        int left = static_cast<int>(i % Columns) * CellWidth,
            top = static_cast<int>(i / Columns) * CellHeight;
        SCOPED_TRACE(cells[i].Label + " in the cell at " + std::to_string(left) + "," + std::to_string(top));
        // The square behind the picture is one flat colour; something must stand out from it.
        const unsigned char* backdrop = picture.At(left + 3, top + 3);
        int shown = 0;
        for (int y = top + 3; y < top + CellWidth - 3; ++y)
            for (int x = left + 3; x < left + CellWidth - 3; ++x)
                shown += Differ(picture.At(x, y), backdrop);
        EXPECT_GT(shown, 0) << "blank cell";
        if (!cells[i].MovieClip)
            continue;
        // The first frame on the left half, the last on the right.
        ++movieClips;
        int changed = 0;
        // Each pixel of the left half is compared with the one CellWidth / 2 to its right; more
        // than 3 differing pixels count as motion.
        for (int y = top + 3; y < top + CellWidth - 3; ++y)
            for (int x = left + 2; x < left + CellWidth / 2; ++x)
                changed += Differ(picture.At(x, y), picture.At(x + CellWidth / 2, y));
        EXPECT_GT(changed, 3) << "first and last frames look alike";
    }
    // The sheet as a whole must hold more than 70 movie clips.
    EXPECT_GT(movieClips, 70);
}
