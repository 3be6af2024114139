/*
 * Renders each level of the pack for one frame in a headless 1280 x 720 window, shrinks each frame
 * to a tile, and lays the tiles out as a labelled grid written to a PNG. DrawSheetLevels first
 * collects the file numbers from the level table plus the final level. It then switches the global
 * root size and aspect ratio to a fit for the window and swaps preferences to an in-memory store.
 * It builds, draws and disposes one level at a time, and finally restores the root size and aspect
 * ratio. Write needs all pictures before it creates a second headless platform the size of the
 * sheet. On that platform it draws labels and dark squares for missing levels, reads the pixels
 * back, and copies the shrunk pictures into their cells.
 */
#include "LevelSheet.h"

#include "content/levels/LevelFileError.h"
#include "engine/content/FileLoader.h"
#include "engine/scene/Node.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/SolidSprite.h"
#include "engine/sound/SoundManager.h"
#include "engine/text/Label.h"
#include "engine/util/Exceptions.h"
#include "progress/LevelTable.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"
#include "progress/LevelNumbers.h"
#include "config/LumbrixConfig.h"
#include "level/LumbrixGame.h"
#include "config/ScreenFit.h"
#include "game/headless/HarnessServices.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/host/InputScript.h"

#include <filesystem>
#include <memory>

namespace lumbrix {

namespace {

// A tile's metadata paired with its shrunk picture; Write skips pictures whose Pixels are empty,
// so a missing level's cell shows only its red square and label.
struct SheetPicture {
    LevelSheet::Tile Tile;
    std::vector<uint8_t> Pixels; // TileWidth × TileHeight RGBA, empty when missing
};

// The frame shrunk by averaging each Shrink × Shrink block.
std::vector<uint8_t> ShrinkSheetFrame(const std::vector<uint8_t>& frame) {
    // With Shrink 5 each tile pixel averages a 5 x 5 block. For example, tile pixel (1, 0) reads
    // frame columns 5..9 of rows 0..4. Since 1280/5 = 256 and 720/5 = 144 exactly, the whole frame
    // is covered and nothing is dropped.
    constexpr int s = LevelSheet::Shrink;
    std::vector<uint8_t> tile(static_cast<std::size_t>(LevelSheet::TileWidth) * LevelSheet::TileHeight * 4);
    for (int y = 0; y < LevelSheet::TileHeight; ++y) {
        for (int x = 0; x < LevelSheet::TileWidth; ++x) {
            for (int c = 0; c < 4; ++c) {
                // Per channel, at most 25 x 255 = 6375, well inside an int.
                int sum = 0;
                // The frame must hold WindowWidth x WindowHeight RGBA pixels, row after row with a
                // stride of WindowWidth, as the window-sized platform's Pixels gives.
                for (int dy = 0; dy < s; ++dy)
                    for (int dx = 0; dx < s; ++dx)
                        sum += frame[(static_cast<std::size_t>(y * s + dy) * LevelSheet::WindowWidth + x * s +
                                      dx) *
                                         4 +
                                     c];
                // Integer division truncates: a sum of 6374 becomes 254, not 255.
                tile[(static_cast<std::size_t>(y) * LevelSheet::TileWidth + x) * 4 + c] =
                    static_cast<uint8_t>(sum / (s * s));
            }
        }
    }
    return tile;
}

// Relative to the file loader's base directory; the same text is used for the existence check and
// for naming the file in a load error.
std::string SheetLevelPath(int file) {
    return "Assets/Content/Levels/level" + std::to_string(file) + "iPhone.xml";
}

// Each pack level's first frame, drawn as the game draws a 1280 x 720 window.
std::vector<SheetPicture> DrawSheetLevels() {
    std::vector<SheetPicture> pictures;
    std::vector<std::pair<int, std::string>> files;
    // The table is a chapter-by-slot grid of file numbers. A negative entry is an empty slot and
    // is skipped. A file 40 at chapter 2, slot 5 would be labelled "2-5 level 40".
    const auto& table = LevelTable::Files();
    for (std::size_t chapter = 0; chapter < table.size(); ++chapter)
        for (std::size_t slot = 0; slot < table[chapter].size(); ++slot)
            if (table[chapter][slot] >= 0)
                files.emplace_back(table[chapter][slot], std::to_string(chapter) + "-" +
                                                             std::to_string(slot) + " level " +
                                                             std::to_string(table[chapter][slot]));
    // The final level always comes last, after every table entry.
    files.emplace_back(LevelTable::FinalLevelFile,
                       "final level " + std::to_string(LevelTable::FinalLevelFile));

    // Saved so the global layout settings can be put back once the levels are drawn; the aspect
    // ratio is kept by name and found again at the end.
    const tarvel2d::Vector2 previousRoot = LumbrixConfig::RootSize();
    const std::string previousBucket = LumbrixConfig::GetAspectRatio().Name;
    // The root size and scale for the window. The root size goes into the global config, so levels
    // built below lay out for 1280 x 720, and the scale goes on the screen node.
    const ScreenFit fit = ScreenFit::For(LevelSheet::WindowWidth, LevelSheet::WindowHeight);
    LumbrixConfig::SetRootSize(fit.RootSize);
    LumbrixConfig::SetAspectRatio(LumbrixConfig::ChooseAspectRatio(
        static_cast<float>(LevelSheet::WindowWidth), static_cast<float>(LevelSheet::WindowHeight)));
    // Progress in memory, from empty files: the sheet writes no saves.
    Preferences::Reset();
    // The store is swapped only after Reset, and UserData is reset so its instance is made again
    // from this store.
    Preferences::SetStore(std::make_unique<MemoryPreferenceStore>());
    UserData::ResetInstance();
    {
        // The platform and game live only inside this block, so they are destroyed before the
        // sound manager, preferences and user data are reset below.
        HeadlessPlatform platform(LevelSheet::WindowWidth, LevelSheet::WindowHeight);
        HeadlessGame game;
        platform.Start(game);
        // Every level hangs under this node, whose scale takes root units to window pixels.
        auto screen = std::make_shared<tarvel2d::Node>();
        screen->SetScaleVec({fit.Scale, fit.Scale});
        game.Scene().AddChild(screen, 0);
        for (const auto& [file, label] : files) {
            SheetPicture picture;
            picture.Tile.File = file;
            picture.Tile.Label = label;
            // A level with no file is not built. It gets no pixels and the label suffix "
            // missing".
            if (!std::filesystem::exists(std::filesystem::path(tarvel2d::FileLoader::BaseDirectory()) /
                                         SheetLevelPath(file))) {
                picture.Tile.Missing = true;
                picture.Tile.Label += " missing";
                pictures.push_back(std::move(picture));
                continue;
            }
            // A file with no chapter falls back to chapter 0.
            auto level = std::make_shared<LumbrixGame>(LevelNumbers::ChapterOf(file).value_or(0));
            screen->AddChild(level, 0);
            // On any failure the half-built level is detached and disposed, then RethrowIn throws
            // again naming the level's path. The exception leaves DrawSheetLevels, so no later
            // level is drawn and the global config is not restored here.
            try {
                level->LoadLevelIndex(file);
            } catch (...) {
                level->RemoveFromParent();
                level->Dispose();
                LevelFileError::RethrowIn(SheetLevelPath(file));
            }
            // One frame of 1/60 s is drawn, and the window pixels read right after are that first
            // frame.
            platform.Frame(1.0f / 60.0f);
            picture.Pixels = ShrinkSheetFrame(platform.Pixels());
            // Detached and disposed before the next level is added, so each frame shows one level
            // only.
            level->RemoveFromParent();
            level->Dispose();
            pictures.push_back(std::move(picture));
        }
        // The screen is released while the scene that holds it still exists.
        screen.reset();
    }
    // Sound, preferences and user data that the levels touched are reset, so nothing from the
    // sheet's in-memory progress carries on.
    tarvel2d::SoundManager::Reset();
    Preferences::Reset();
    UserData::ResetInstance();
    LumbrixConfig::SetRootSize(previousRoot);
    // The previous ratio is matched by name; if no entry matches, the window's ratio stays set.
    for (const AspectRatio& bucket : AspectRatio::All()) {
        if (bucket.Name == previousBucket)
            LumbrixConfig::SetAspectRatio(bucket);
    }
    return pictures;
}

} // namespace

// Rows round up: 23 pictures in 10 columns make 3 rows. A cell is 256 + 6 = 262 px wide and 144 +
// 22 + 6 = 172 px high. The sheet is 10 x 262 + 6 = 2626 px wide and rows x 172 + 6 px high, with
// one extra gap on the right and bottom edges.
std::vector<LevelSheet::Tile> LevelSheet::Write(const std::string& path) {
    std::vector<SheetPicture> pictures = DrawSheetLevels();
    const int rows = static_cast<int>((pictures.size() + Columns - 1) / Columns);
    const int cellWidth = TileWidth + Gap;
    const int cellHeight = TileHeight + LabelHeight + Gap;
    const int width = Columns * cellWidth + Gap;
    const int height = rows * cellHeight + Gap;

    // The labels and the empty tiles are drawn; the pictures are laid into the drawing after.
    HeadlessPlatform platform(width, height);
    HeadlessGame game;
    // This colour shows in the gaps, under the labels, and anywhere no picture is copied.
    game.SetBackgroundColor(tarvel2d::Color(40, 42, 48));
    platform.Start(game);
    tarvel2d::RootNode& root = game.Scene();
    std::vector<Tile> tiles;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        Tile& tile = pictures[i].Tile;
        // Top-left corner in sheet pixels, counted from the top and filled row by row. Picture 12
        // lands in column 2, row 1: X = 6 + 2 x 262 = 530 and Y = 6 + 172 = 178.
        tile.X = Gap + static_cast<int>(i % Columns) * cellWidth;
        tile.Y = Gap + static_cast<int>(i / Columns) * cellHeight;
        // The root's y axis points up.
        const float centreX = tile.X + TileWidth / 2.0f;
        // Turns the top-down Y into the root's y-up coordinate. On a 350 px high sheet, Y = 6
        // gives top = 344.
        const float top = static_cast<float>(height - tile.Y);
        if (tile.Missing) {
            // A white pixel is scaled to the tile's size and tinted. Its centre anchor means the
            // position given is the square's centre.
            auto square = std::make_shared<tarvel2d::SolidSprite>(game.LoadSpriteData("menu/whitePixel"));
            square->SetAnchor({0.5f, 0.5f});
            square->SetScaleVec({static_cast<float>(TileWidth), static_cast<float>(TileHeight)});
            square->SetColor(tarvel2d::Color(70, 30, 34));
            square->SetPosition({centreX, top - TileHeight / 2.0f});
            root.AddChild(square);
        }
        // Without fonts the sheet is drawn with no text, but the tiles still carry their labels.
        if (game.HasFonts()) {
            auto label = std::make_shared<tarvel2d::Label>(13.0f);
            label->SetTextString(tile.Label);
            label->SetAnchor({0.5f, 0.5f});
            // Centred in the LabelHeight band directly below the picture.
            label->SetPosition({centreX, top - TileHeight - LabelHeight / 2.0f});
            root.AddChild(label);
        }
        // Copied after X and Y are set, so the returned tiles carry their sheet positions.
        tiles.push_back(tile);
    }
    // A zero-length frame draws the squares and labels once so the pixels can be read.
    platform.Frame(0.0f);
    std::vector<uint8_t> sheet = platform.Pixels();
    for (const SheetPicture& picture : pictures) {
        if (picture.Pixels.empty())
            continue;
        for (int y = 0; y < TileHeight; ++y) {
            const uint8_t* from = &picture.Pixels[static_cast<std::size_t>(y) * TileWidth * 4];
            // The destination row is counted from the top like Tile.Y, which assumes Pixels gives
            // rows top first. Each copy writes TileWidth x 4 bytes inside the tile's cell.
            uint8_t* to = &sheet[(static_cast<std::size_t>(picture.Tile.Y + y) * width + picture.Tile.X) * 4];
            std::copy(from, from + TileWidth * 4, to);
        }
    }
    // A failed write becomes an IOException naming the path; main turns it into exit code 1.
    if (!InputScript::WriteShot(path, width, height, sheet.data()))
        throw tarvel2d::IOException("Could not write " + path + ".");
    return tiles;
}

} // namespace lumbrix
