#include "CatalogFixture.h"

#include "content/catalog/ClipCatalog.h"
#include "content/catalog/ClipTable.h"

#include "engine/animation/AnimationNode.h"
#include "engine/animation/MovieClip.h"
#include "engine/content/TarvelContentManager.h"
#include "engine/graphics/ITexture.h"
#include "engine/scene/Sprite.h"
#include "backends/canvas/Lz4Image.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

using namespace catalog_test;
using namespace lumbrix;

namespace {

// A node that shows something: a sprite over a texture, a movie clip with frames, or a composite
// whose every child does.
bool Shows(const tarvel2d::Node& node) {
    if (const auto* animation = dynamic_cast<const tarvel2d::AnimationNode*>(&node)) {
        if (node.Children().Count() == 0)
            return false;
        for (int i = 0; i < node.Children().Count(); ++i)
            if (!Shows(*node.Children()[i]))
                return false;
        return animation->TotalFrames() > 0;
    }
    if (const auto* clip = dynamic_cast<const tarvel2d::MovieClip*>(&node))
        return clip->TotalFrames() > 0 && clip->Texture() && clip->Texture()->Width() > 0;
    if (const auto* sprite = dynamic_cast<const tarvel2d::Sprite*>(&node))
        return sprite->Texture() && sprite->Size().X > 0 && sprite->Size().Y > 0;
    return false;
}

std::vector<std::string> CatalogNames() {
    std::set<std::string> names;
    for (const ClipTable::Group& group : ClipTable::Groups())
        for (const ClipTable::Row& row : group.Rows)
            names.insert(row.Name);
    return {names.begin(), names.end()};
}

} // namespace

class ContentPack : public CatalogFixture, public testing::WithParamInterface<float> {};

TEST_P(ContentPack, EveryNameTheGameLoadsShowsSomethingWithoutFallingBack) {
    const float scale = GetParam();
    game.Config()->Loader->SetPrefferedScaleFactor(scale);
    int made = 0;
    for (const std::string& name : CatalogNames()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Shows(*ClipCatalog::Create(name)));
        ++made;
    }
    EXPECT_EQ(made, 449);

    // Every catalog path, shadowed rows too, by path as the game's objects load them.
    for (const ClipTable::Group& group : ClipTable::Groups())
        for (const ClipTable::Row& row : group.Rows) {
            SCOPED_TRACE(row.Path);
            if (row.Kind == ClipKind::Sprite)
                EXPECT_TRUE(Shows(*ClipEntry::NewSprite(row.Path)));
            else if (row.Kind == ClipKind::MovieClip)
                EXPECT_TRUE(Shows(*ClipEntry::NewMovieClip(row.Path)));
        }

    std::set<std::string> assets;
    for (const ClipTable::Asset& asset : ClipTable::Assets()) {
        SCOPED_TRACE(asset.Path);
        assets.insert(asset.Path);
        if (asset.Kind == ClipKind::MovieClip)
            EXPECT_TRUE(Shows(*ClipEntry::NewMovieClip(asset.Path)));
        else
            EXPECT_TRUE(Shows(*ClipEntry::NewSprite(asset.Path)));
    }
    // The composed names of the menus are among them.
    for (int d = 0; d <= 9; ++d)
        EXPECT_TRUE(assets.count("menu/McLevels" + std::to_string(d))) << d;
    // The chapters' names are labels of the tables in every language: no picture carries them.
    for (int c = 1; c <= 5; ++c)
        EXPECT_FALSE(assets.count("menu/McChapter" + std::to_string(c) + "Name")) << c;
    for (int h = 1; h <= 4; ++h)
        EXPECT_TRUE(assets.count("menu2/McHole" + std::to_string(h))) << h;
    for (const char* path :
         {"menu/whitePixel", "menu/McTotalLine", "loading/McTarvelLogo", "loading/McHeadphones",
          "newFriendSpawn/McFinishPart", "menu2/McPlanet5Ocean", "menu/McMenuCircleSpikes"})
        EXPECT_TRUE(assets.count(path)) << path;

    // The rope textures, named as the texture lookup names them at this scale.
    EXPECT_EQ(ClipTable::Textures().size(), 9u);
    for (const char* texture : ClipTable::Textures()) {
        std::string plain = std::string("Graphics/textures/") + texture;
        auto loaded = game.ContentManager().Load(scale == 1.0f ? plain : plain + ".x0.5.png");
        ASSERT_TRUE(loaded) << texture;
        EXPECT_GT(loaded->Width(), loaded->Height()) << texture;
    }
    EXPECT_EQ(LogCount("ResourceFallback"), 0);
    EXPECT_EQ(LogCount("ResourceFailed"), 0);
    EXPECT_TRUE(traces.empty());
}

INSTANTIATE_TEST_SUITE_P(Scales, ContentPack, testing::Values(1.0f, 0.5f),
                         [](const testing::TestParamInfo<float>& info) {
                             return info.param == 1.0f ? "Full" : "Half";
                         });

namespace {

// An image's size from the header of its packed form.
std::pair<int64_t, int64_t> PackedImageSize(const std::filesystem::path& png) {
    std::filesystem::path packed = png;
    packed.replace_extension(".lz4i");
    std::ifstream file(packed, std::ios::binary);
    std::vector<uint8_t> header(lumbrix::canvas::Lz4Image::HeaderSize);
    file.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    int width = 0, height = 0;
    if (!file || !lumbrix::canvas::Lz4Image::ReadSize(header, width, height))
        return {0, 0};
    return {width, height};
}

} // namespace

// Each atlas image is one texture of its whole area, so its gaps are memory: the generator packs the
// frames tallest first on the power-of-two width that leaves the least area, with no side longer
// than every device takes. Backgrounds and the pictures another screen borrows lie on pages of their
// own, images decoded only when drawn.
TEST(ContentAtlases, NoSideOver4096AndTheLargeOnesFillThreeFifthsOfTheirArea) {
    namespace fs = std::filesystem;
    int atlases = 0, pages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(LUMBRIX_BUILD_DIR + "/Assets/Content/Graphics")) {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream file(entry.path());
        const nlohmann::json atlas = nlohmann::json::parse(file, nullptr, false);
        if (atlas.is_discarded() || !atlas.contains("frames") || !atlas.contains("meta"))
            continue;
        std::map<std::string, int64_t> used; // pixels of frames on each image
        for (const auto& frame : atlas["frames"])
            used[frame.value("image", atlas["meta"]["image"].get<std::string>())] +=
                frame["frame"]["w"].get<int64_t>() * frame["frame"]["h"].get<int64_t>();
        for (const auto& [image, pixels] : used) {
            SCOPED_TRACE(entry.path().filename().string() + ": " + image);
            const auto [width, height] = PackedImageSize(entry.path().parent_path() / image);
            EXPECT_GT(width, 0);
            EXPECT_LE(width, 4096);
            EXPECT_LE(height, 4096);
            if (width * height > 1024 * 1024) {
                EXPECT_GE(pixels * 5, width * height * 3) << pixels << " of " << width << " x " << height;
            }
            pages += image != atlas["meta"]["image"].get<std::string>() ? 1 : 0;
        }
        ++atlases;
    }
    EXPECT_EQ(atlases, 46);
    EXPECT_GT(pages, 0);
}
