/*
 * Reports and draws what the clip catalog makes, using a headless platform and game in place of a
 * window. List starts a 16 by 16 platform, creates each name through the catalog and prints its
 * kind, path and node type; generated classes also print their member rows from the clip table.
 * Sheet gathers every catalog name, every asset loaded by path and every texture into items in
 * that order, sizes a platform to fit them on a grid Columns wide, and adds to the game's scene a
 * background square, the picture and, when fonts exist, a label for each cell. It then renders one
 * frame and writes it as a PNG. Both start the platform with its game before any node is created.
 */
#include "ClipGallery.h"

#include "content/catalog/ClipCatalog.h"
#include "content/catalog/ClipTable.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/HeadlessPlatform.h"

#include "engine/animation/AnimationNode.h"
#include "engine/animation/MovieClip.h"
#include "engine/content/TarvelContentManager.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/SolidSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/util/TypeName.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <typeinfo>

namespace lumbrix {

namespace {

// The switch has no default, so the final return only answers values outside the three
// enumerators.
const char* KindName(ClipKind kind) {
    switch (kind) {
    case ClipKind::Sprite:
        return "Sprite";
    case ClipKind::MovieClip:
        return "MovieClip";
    case ClipKind::Generated:
        return "Generated";
    }
    return "?";
}

// Linear search of the generated class table by path; nullptr when no class has that path.
const ClipTable::Class* ClassOf(const std::string& path) {
    for (const ClipTable::Class& c : ClipTable::Classes())
        if (path == c.Path)
            return &c;
    return nullptr;
}

// A picture's size in its own units, for fitting it into a cell.
tarvel2d::Vector2 NodeSize(const tarvel2d::Node& node) {
    // AnimationNode is tried before Sprite; a node of neither kind reports zero size, which Sheet
    // treats as scale 1.
    if (const auto* animation = dynamic_cast<const tarvel2d::AnimationNode*>(&node))
        return animation->Size();
    if (const auto* sprite = dynamic_cast<const tarvel2d::Sprite*>(&node))
        return sprite->Size();
    return {0, 0};
}

// One cell's label and the node drawn in it, kept in drawing order.
struct Item {
    std::string Label;
    std::shared_ptr<tarvel2d::Node> Node;
};

} // namespace

// Names come from every group's rows, so a name in several groups is removed by the unique pass,
// which needs the sort before it; byte order makes the output the same on every run.
std::vector<std::string> ClipGallery::CatalogNames() {
    std::vector<std::string> names;
    for (const ClipTable::Group& group : ClipTable::Groups())
        for (const ClipTable::Row& row : group.Rows)
            names.emplace_back(row.Name);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void ClipGallery::List(const std::vector<std::string>& names, std::ostream& out) {
    HeadlessPlatform platform(16, 16);
    HeadlessGame game;
    platform.Start(game);
    // An empty list means every catalog name.
    for (const std::string& name : names.empty() ? CatalogNames() : names) {
        // Create runs before Find for every name, so unknown names are still made and traced and
        // their node type can be printed.
        std::shared_ptr<tarvel2d::Node> node = ClipCatalog::Create(name);
        std::optional<ClipEntry> entry = ClipCatalog::Find(name);
        if (!entry) {
            out << name << " unknown - " << tarvel2d::ShortTypeName(typeid(*node)) << '\n';
            continue;
        }
        out << name << ' ' << KindName(entry->Kind()) << ' ' << entry->Path() << ' ' << tarvel2d::ShortTypeName(typeid(*node));
        // Members are printed only for the Generated kind, and only when the table has a class
        // with that exact path.
        if (const ClipTable::Class* generated =
                entry->Kind() == ClipKind::Generated ? ClassOf(entry->Path()) : nullptr)
            for (const ClipTable::Member& member : generated->Members)
                out << ' ' << member.Instance << '=' << member.Type << ':' << member.Path;
        out << '\n';
    }
}

std::vector<ClipGallery::Cell> ClipGallery::Sheet(const std::string& path) {
    std::vector<std::string> names = CatalogNames();
    // The cell count rounds up to whole rows: for example 100 names, 20 assets and 10 textures
    // make 130 cells, 6 rows, a 3072 by 888 image.
    std::size_t count = names.size() + ClipTable::Assets().size() + ClipTable::Textures().size();
    int rows = static_cast<int>((count + Columns - 1) / Columns);
    HeadlessPlatform platform(Columns * CellWidth, rows * CellHeight);
    HeadlessGame game;
    game.SetBackgroundColor(tarvel2d::Color(58, 62, 70));
    platform.Start(game);

    std::vector<Item> items;
    for (const std::string& name : names)
        items.push_back({name, ClipCatalog::Create(name)});
    // Assets are built straight from their path through ClipEntry, not looked up by a catalog
    // name.
    for (const ClipTable::Asset& asset : ClipTable::Assets()) {
        std::shared_ptr<tarvel2d::Node> node;
        if (asset.Kind == ClipKind::MovieClip)
            node = ClipEntry::NewMovieClip(asset.Path);
        else
            node = ClipEntry::NewSprite(asset.Path);
        // A picture whose pivot lies outside it (the menu's holes sit around their planet) is shown
        // about its middle, inside its own cell.
        if (auto* sprite = dynamic_cast<tarvel2d::Sprite*>(node.get());
            sprite != nullptr && asset.Kind != ClipKind::MovieClip)
            sprite->SetAnchor({0.5f, 0.5f});
        items.push_back({asset.Path, node});
    }
    for (const char* texture : ClipTable::Textures()) {
        auto sprite = std::make_shared<tarvel2d::Sprite>(
            game.ContentManager().Load(std::string("Graphics/textures/") + texture));
        sprite->SetAnchor({0.5f, 0.5f});
        items.push_back({std::string("textures/") + texture, sprite});
    }

    tarvel2d::RootNode& root = game.Scene();
    std::vector<Cell> cells;
    // The space a picture may fill: the cell's width less a margin, 116 pixels.
    const float picture = CellWidth - 12.0f;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Cell cell;
        cell.Label = items[i].Label;
        // Cells fill rows left to right: item 25 lies in column 1 of row 1, at X 128 and Y 148.
        cell.X = static_cast<int>(i % Columns) * CellWidth;
        cell.Y = static_cast<int>(i / Columns) * CellHeight;
        cell.Width = CellWidth;
        cell.Height = CellHeight;
        cell.MovieClip = dynamic_cast<tarvel2d::MovieClip*>(items[i].Node.get()) != nullptr;
        cells.push_back(cell);

        // A lighter square behind each picture, so dark and light art both show.
        auto square = std::make_shared<tarvel2d::SolidSprite>(game.LoadSpriteData("menu/whitePixel"));
        square->SetAnchor({0.5f, 0.5f});
        square->SetScaleVec({CellWidth - 4.0f, CellWidth - 4.0f});
        // Adding the row number shifts the alternation on each row; with an even column count, i
        // alone would repeat the same stripes, so item 0 is dark and item 24 below it is light, a
        // checkerboard.
        square->SetColor(((i / Columns) + i) % 2 == 0 ? tarvel2d::Color(92, 98, 110)
                                                      : tarvel2d::Color(104, 110, 122));
        // The root's y axis points up: rows go down from the top.
        float cx = cell.X + CellWidth / 2.0f,
              cy = static_cast<float>(platform.Height() - cell.Y) - CellWidth / 2.0f;
        square->SetPosition({cx, cy});
        root.AddChild(square);

        tarvel2d::Vector2 size = NodeSize(*items[i].Node);
        float largest = std::max(size.X, size.Y);
        // A picture 58 pixels across fills 116 / 58 = 2; one 232 across shrinks to 0.5; the cap of
        // 2 keeps tiny art from growing further, and a zero size keeps scale 1.
        float scale = largest > 0 ? std::min(2.0f, picture / largest) : 1.0f;
        // A second MovieClip on the same source data shows the last frame; both are halved and set
        // a quarter cell either side of centre so they share the cell.
        if (auto* clip = dynamic_cast<tarvel2d::MovieClip*>(items[i].Node.get())) {
            // A movie clip shows its first frame on the left and its last on the right.
            auto last = std::make_shared<tarvel2d::MovieClip>(
                std::dynamic_pointer_cast<const tarvel2d::IMovieClipData>(clip->SourceData()));
            clip->GotoAndStop(0);
            last->GotoAndStop(static_cast<float>(clip->TotalFrames() - 1));
            clip->SetScale(scale * 0.5f);
            last->SetScale(scale * 0.5f);
            clip->SetPosition({cx - CellWidth / 4.0f, cy});
            last->SetPosition({cx + CellWidth / 4.0f, cy});
            root.AddChild(last);
        } else {
            items[i].Node->SetScale(scale);
            items[i].Node->SetPosition({cx, cy});
        }
        // The item's own node is added in both branches.
        root.AddChild(items[i].Node);

        // Without fonts no labels are drawn, but the cells are still returned.
        if (game.HasFonts()) {
            // Long names get a smaller font, so each label stays inside its cell.
            float fontSize =
                std::min(11.0f, (CellWidth - 8.0f) / (0.95f * static_cast<float>(cell.Label.size())));
            auto label = std::make_shared<tarvel2d::Label>(fontSize);
            label->SetTextString(cell.Label);
            label->SetAnchor({0.5f, 0.5f});
            // The label sits 9 pixels below the picture's square, in the strip that CellHeight
            // leaves under it.
            label->SetPosition({cx, cy - CellWidth / 2.0f - 9.0f});
            root.AddChild(label);
        }
    }
    // Animated nodes show their first frame: no time passes.
    platform.Frame(0.0f);
    platform.WritePng(path);
    return cells;
}

} // namespace lumbrix
