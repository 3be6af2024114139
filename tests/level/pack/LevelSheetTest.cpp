// The levelsheet probe draws the pack on one contact sheet, build/level-contact-sheet.png: a tile per
// table file and the final level, each present level's picture showing something.

#include "tools/levelsheet/LevelSheet.h"
#include "tests/level/pack/PackLevels.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <set>

namespace lumbrix::test::pack {
namespace {

// The levelsheet tool runs as a separate process; its output and exit status are checked first,
// then the sheet it wrote, tile by tile.
TEST(LevelSheetProbe, DrawsATileForEveryPackLevelAndEachPresentOneShowsItsLevel) {
    const fs::path sheet = fs::path(LUMBRIX_BUILD_DIR) / "level-contact-sheet.png";
    TempFolder folder;
    // Leak reports are turned off so that the exit status depends only on the drawing; quotes keep
    // paths with spaces whole, and both output streams go to out.txt.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" +
                                (fs::path(LUMBRIX_BUILD_DIR) / "levelsheet").string() + "' '" +
                                sheet.string() + "' > '" + (folder.Path() / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string out = ReadAll(folder.Path() / "out.txt");
    // The tool must have exited normally, with status 0.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    const std::vector<int> files = PackFiles();
    const std::vector<int> present = PresentPackFiles();
    // With 200 files and 190 present, for example, the tool must print "200 levels, 10 missing".
    EXPECT_NE(out.find(std::to_string(files.size()) + " levels, " +
                       std::to_string(files.size() - present.size()) + " missing"),
              std::string::npos)
        << out;

    int width = 0, height = 0, channels = 0;
    // The last argument asks for 4 channels, so each pixel is RGBA whatever the file holds.
    unsigned char* data = stbi_load(sheet.string().c_str(), &width, &height, &channels, 4);
    ASSERT_NE(data, nullptr);
    // Rows round up, so with 7 columns 20 files take 3 rows.
    const int rows = static_cast<int>((files.size() + LevelSheet::Columns - 1) / LevelSheet::Columns);
    const int cellWidth = LevelSheet::TileWidth + LevelSheet::Gap;
    const int cellHeight = LevelSheet::TileHeight + LevelSheet::LabelHeight + LevelSheet::Gap;
    // A gap comes before each cell and one more closes the sheet.
    EXPECT_EQ(width, LevelSheet::Columns * cellWidth + LevelSheet::Gap);
    EXPECT_EQ(height, rows * cellHeight + LevelSheet::Gap);
    const std::set<int> shown(present.begin(), present.end());
    for (std::size_t i = 0; i < files.size() && height > 0; ++i) {
        SCOPED_TRACE(files[i]);
        const int x0 = LevelSheet::Gap + static_cast<int>(i % LevelSheet::Columns) * cellWidth;
        const int y0 = LevelSheet::Gap + static_cast<int>(i / LevelSheet::Columns) * cellHeight;
        // Distinct colours over a coarse grid of the tile: a drawn level has many, an empty tile one.
        std::set<uint32_t> colours;
        // Every sixth pixel in each direction is enough to tell a drawn tile from a flat one.
        for (int y = y0; y < y0 + LevelSheet::TileHeight; y += 6)
            for (int x = x0; x < x0 + LevelSheet::TileWidth; x += 6) {
                const unsigned char* p = data + (static_cast<std::size_t>(y) * width + x) * 4;
                // Alpha is left out; red, green and blue pack into 24 bits.
                colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        if (shown.contains(files[i])) {
            EXPECT_GT(colours.size(), 20u) << "the tile of a present level is empty";
        } else {
            // A missing level's tile is dark red.
            const unsigned char* p =
                data + (static_cast<std::size_t>(y0 + LevelSheet::TileHeight / 2) * width + x0 +
                        LevelSheet::TileWidth / 2) *
                           4;
            // The red at the tile's centre must exceed both green and blue by more than 10.
            EXPECT_GT(p[0], p[1] + 10);
            EXPECT_GT(p[0], p[2] + 10);
        }
    }
    stbi_image_free(data);
}

} // namespace
} // namespace lumbrix::test::pack
