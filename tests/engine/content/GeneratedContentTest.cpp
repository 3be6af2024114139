/*
 * Checks the generated game content against the generator's clip list. Each row of clips.txt is
 * split into words, with anything after '#' dropped. Sprites, clips, views and animations are then
 * loaded through the real FileLoader and the engine's loader stack from the built Assets/Content
 * folder. Groups marked x2 are also loaded at scale 0.5, where frames must have twice the pixels
 * and draw at half scale. A separate test limits the words painted into "text" pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/content/FileLoader.h"
#include "engine/content/OneFileResourcesLoader.h"
#include "engine/content/SpriteLoaderCache.h"
#include "engine/content/TarvelContentManager.h"
#include "tests/support/RecordingRenderer.h"

using namespace tarvel2d;

namespace {

struct Row {
    std::vector<std::string> Words;
    // at() throws std::out_of_range on a short row rather than reading past the words.
    const std::string& operator[](std::size_t i) const { return Words.at(i); }
    int Int(std::size_t i) const { return std::stoi(Words.at(i)); }
    // The sprite's origin: "pivot=X,Y" when the row sets one, else the centre.
    Vector2 Pivot() const {
        for (const std::string& word : Words)
            if (word.rfind("pivot=", 0) == 0) {
                const auto comma = word.find(',');
                // For "pivot=0.25,1" the comma sits at index 10. The text from 6 of length 4 gives
                // 0.25, and the text after the comma gives 1.
                return {std::stof(word.substr(6, comma - 6)), std::stof(word.substr(comma + 1))};
            }
        return {0.5f, 0.5f};
    }
};

// The rows of the generator's clip list, comments dropped.
std::vector<Row> ClipList() {
    std::ifstream in(LUMBRIX_SOURCE_DIR + "/tools/contentgen/clips.txt");
    EXPECT_TRUE(in) << "the clip list is missing";
    std::vector<Row> rows;
    for (std::string line; std::getline(in, line);) {
        // find returns npos on a line with no '#', and substr then keeps the whole line.
        std::istringstream words(line.substr(0, line.find('#')));
        Row row;
        for (std::string word; words >> word;)
            row.Words.push_back(word);
        if (!row.Words.empty())
            rows.push_back(row);
    }
    return rows;
}

// files and renderer are declared before content, which takes references to both. cache is
// declared after content, so content exists when the constructor passes its address.
struct Loader {
    FileLoader files;
    lumbrix::test::RecordingRenderer renderer;
    TarvelContentManager content{files, renderer, ContentFormats::Default()};
    SpriteLoaderCache cache;

    explicit Loader(float scale) : cache(std::make_shared<OneFileResourcesLoader>(&content), &content) {
        content.SetRootDirectory(LUMBRIX_BUILD_DIR + "/Assets/Content");
        cache.SetGraphicsRootDirectory("Graphics");
        cache.SetPrefferedScaleFactor(scale);
    }
};

} // namespace

TEST(GeneratedContent, EveryListedClipResolvesThroughTheEngineLoader) {
    std::vector<Row> rows = ClipList();
    // A group counts as doubled when any word from the third onward is "x2". The |= keeps it true
    // across repeated group rows.
    std::map<std::string, bool> doubled;
    for (const Row& row : rows)
        if (row[0] == "group")
            for (std::size_t i = 2; i < row.Words.size(); ++i)
                doubled[row[1]] |= row[i] == "x2";

    // The "_x2" atlas, read at 0.5 on large screens, has twice the pixels of each frame and draws
    // them at 0.5: the same size on screen as the plain frame, only sharper.
    Loader full(1.0f), large(0.5f);
    int checked = 0, checkedLarge = 0;
    for (const Row& row : rows) {
        if (row[0] != "sprite" && row[0] != "clip")
            continue;
        std::string name = row[1] + "/" + row[2];
        SCOPED_TRACE(name);
        std::vector<std::pair<Loader*, int>> scales{{&full, 1}};
        // Doubled groups are checked twice: at 1x with plain pixels, and at 0.5 with twice the
        // pixels.
        if (doubled[row[1]])
            scales.emplace_back(&large, 2);
        for (auto [loader, pixels] : scales) {
            // For a listed 10×6 sprite at 0.5, the rect is 20×12, drawn at scale 0.5, and so still
            // covers 10×6 on screen.
            const int w = row.Int(3) * pixels, h = row.Int(4) * pixels;
            const float drawn = 1.0f / static_cast<float>(pixels);
            if (row[0] == "sprite") {
                auto sprite = loader->cache.Load<ISpriteData>(name);
                EXPECT_EQ(sprite->Rect().Width, w);
                EXPECT_EQ(sprite->Rect().Height, h);
                EXPECT_EQ(sprite->Anchor(), row.Pivot());
                EXPECT_FLOAT_EQ(sprite->Scale(), drawn);
                EXPECT_FLOAT_EQ(sprite->Rect().Width * sprite->Scale(), static_cast<float>(row.Int(3)));
                EXPECT_FLOAT_EQ(sprite->Rect().Height * sprite->Scale(), static_cast<float>(row.Int(4)));
                ASSERT_TRUE(sprite->Texture());
                // The frame rect must lie within its texture.
                EXPECT_GE(sprite->Texture()->Width(), sprite->Rect().X + w);
                EXPECT_GE(sprite->Texture()->Height(), sprite->Rect().Y + h);
            } else {
                auto clip = loader->cache.Load<IMovieClipData>(name);
                // The fifth column of a clip row is its frame count.
                EXPECT_EQ(static_cast<int>(clip->Frames().size()), row.Int(5));
                EXPECT_EQ(clip->Size(), Vector2(static_cast<float>(w), static_cast<float>(h)));
                EXPECT_FLOAT_EQ(clip->Scale(), drawn);
                EXPECT_EQ(clip->Size() * clip->Scale(),
                          Vector2(static_cast<float>(row.Int(3)), static_cast<float>(row.Int(4))));
            }
            ++checked;
            checkedLarge += pixels == 2;
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_GT(checkedLarge, 0);

    // The start-up sprite is one white pixel, on the menu atlas's own image: a page, which may be
    // damaged on its own, never takes down what every screen draws with.
    auto white = full.cache.Load<ISpriteData>("menu/whitePixel");
    EXPECT_EQ(white->Rect().Width, 1);
    ASSERT_TRUE(white->Texture());
    EXPECT_EQ(white->Texture()->Name(), "Graphics/menu/menu");
}

// A picture speaks no language: the words painted into the art are the game's and the engine's names
// and digits; a word a player reads is a label of the string tables (the record badge's among them).
TEST(GeneratedContent, NoPictureCarriesAWordButTheGamesAndTheEnginesNames) {
    int texts = 0;
    for (const Row& row : ClipList()) {
        // Only sprite or clip rows whose eighth word is "text" paint words. Rows shorter than that
        // are skipped before row[7] is read.
        if ((row[0] != "sprite" && row[0] != "clip") || row.Words.size() < 8 || row[7] != "text")
            continue;
        ++texts;
        // The painted text is the resource name unless a "text=" word sets it. The last such word
        // wins.
        std::string text = row[2];
        for (const std::string& word : row.Words)
            if (word.rfind("text=", 0) == 0)
                text = word.substr(5);
        const bool digits = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
        EXPECT_TRUE(text == "LUMBRIX" || text == "TARVEL_2D" || digits)
            << row[1] << "/" << row[2] << " paints the word " << text;
    }
    EXPECT_GT(texts, 0);
}

TEST(GeneratedContent, ViewsAndAnimationsResolve) {
    Loader loader(1.0f);
    for (const Row& row : ClipList()) {
        if (row[0] == "view") {
            SCOPED_TRACE(row[1] + "/" + row[2]);
            // A view row names a clip and the settings its views entry must give. Each word from
            // the fourth on is key=value, split at the first '='.
            auto data = loader.cache.LoadResource(ResourceKind::MovieClipData, row[1] + "/" + row[2]);
            ASSERT_TRUE(data->Config());
            for (std::size_t i = 3; i < row.Words.size(); ++i) {
                auto equals = row[i].find('=');
                EXPECT_EQ(data->Config()->at(row[i].substr(0, equals)), row[i].substr(equals + 1));
            }
        } else if (row[0] == "animation") {
            SCOPED_TRACE(row[1] + "/" + row[2]);
            auto animation = loader.cache.Load<AnimationData>(row[1] + "/" + row[2]);
            // The fourth column is the animation's frame count. The remaining words list the names
            // in its first frame, and the first name must match row[4].
            ASSERT_EQ(static_cast<int>(animation->Frames().size()), row.Int(3));
            EXPECT_EQ(animation->Frames()[0].size(), row.Words.size() - 4);
            EXPECT_EQ(animation->Frames()[0][0].Name, row[4]);
        }
    }
}
