// Every string table against the font its language gets from the font list: each letter has a
// glyph (none would draw as the font's empty box), and the letters of a whole table, at every size
// the game's labels use, fit the GL canvas's glyph atlas at once, so a screen never makes it start
// over while it draws.

#include "engine/content/IFileLoader.h"
#include "engine/text/FontRegistry.h"
#include "engine/text/LocalizationBundle.h"
#include "engine/util/Exceptions.h"
#include "backends/canvas/GlyphAtlas.h"
#include "backends/canvas/GlyphShelves.h"
#include "backends/canvas/Typeface.h"
#include "tests/support/RecordingRenderer.h"
#include "widgets/text/Languages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test::render {
namespace {

using canvas::GlyphAtlas;
using canvas::GlyphShelves;
using canvas::Typeface;

// The string tables' sources and the font list as the build copies them, and any rooted path.
class SourceFiles : public tarvel2d::IFileLoader {
public:
    std::unique_ptr<std::istream> OpenFile(const std::string& path) override {
        std::filesystem::path full;
        if (!path.empty() && path.front() == '/')
            full = path;
        else if (path.rfind("Resources/", 0) == 0)
            full = std::filesystem::path(LUMBRIX_SOURCE_DIR) / "tools/contentgen/text" / path.substr(10);
        else if (path == "fonts/fonts.json")
            full = std::filesystem::path(LUMBRIX_SOURCE_DIR) / "tools/contentgen/text/fonts.json";
        else if (path == "fonts/DejaVuSans.ttf")
            full = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        auto stream = std::make_unique<std::ifstream>(full, std::ios::binary);
        if (full.empty() || !*stream)
            throw tarvel2d::FileNotFoundException(path, path);
        return stream;
    }
};

// The font sizes the game's labels are made with: the screens' (15 to 32) and the hints' (half the
// levels' "fontSize": 11 to 15).
const float LabelSizes[] = {11, 13, 14, 15, 16, 18, 20, 22, 24, 32};

TEST(GlyphCapacity, EveryTableHasItsLettersInItsFontAndFitsTheAtlasAtEveryLabelSize) {
    SourceFiles files;
    // The default table ("") and every listed language's.
    std::vector<std::string> languages;
    for (const Languages::Language& listed : Languages::All())
        languages.push_back(languages.empty() ? std::string() : listed.Code);
    for (const std::string& language : languages) {
        SCOPED_TRACE("language " + (!language.empty() ? language : std::string("default")));
        std::shared_ptr<Typeface> typeface;
        const auto registry = tarvel2d::FontRegistry::Load(
            &files, "fonts", language, [&typeface](std::istream& stream, int face) {
                const std::string bytes{std::istreambuf_iterator<char>(stream), {}};
                typeface = Typeface::MakeFromData(
                    std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), face);
                return std::make_shared<FakeFontFace>();
            });
        ASSERT_TRUE(typeface) << registry->FontPath() << " face " << registry->FaceIndex();

        const tarvel2d::LocalizationBundle table("values", language, files);
        std::set<char32_t> letters;
        for (const auto& [key, text] : table.Strings()) {
            for (const char32_t letter : Typeface::DecodeUtf8(text)) {
                if (letter == U'\n' || letter == U'\r' || letter == U'\t')
                    continue;
                letters.insert(letter);
                if (typeface->GlyphIndex(letter) == 0) {
                    std::ostringstream code;
                    code << std::hex << std::uppercase << static_cast<uint32_t>(letter);
                    ADD_FAILURE() << registry->FontFile() << " has no glyph for U+" << code.str() << " in "
                                  << key;
                }
            }
        }

        // The em size a label of each size asks for (the font's full height on its line).
        const float fullHeight = typeface->Descent(100.0f) - typeface->Ascent(100.0f);
        GlyphShelves shelves(GlyphAtlas::Side);
        int placed = 0;
        for (const float size : LabelSizes) {
            const float em = size * 1.7392857f * registry->Scale() * 100.0f / fullHeight;
            for (const char32_t letter : letters) {
                const Typeface::GlyphBitmap bitmap = typeface->Render(typeface->GlyphIndex(letter), em);
                if (bitmap.Width == 0 || bitmap.Height == 0)
                    continue;
                ASSERT_TRUE(shelves.Add(bitmap.Width, bitmap.Height))
                    << "the atlas is full after " << placed << " glyphs, at size " << size;
                ++placed;
            }
        }
    }
}

// Shelves fill left to right, start a row below the tallest glyph of the last one, and refuse what
// no longer fits; a reset empties the page.
TEST(GlyphCapacity, ShelvesPackRowByRowAndRefuseWhatDoesNotFit) {
    GlyphShelves shelves(10);
    const auto a = shelves.Add(4, 3);
    const auto b = shelves.Add(4, 5);
    const auto c = shelves.Add(4, 2); // row full: a new one below the taller glyph
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->X, 0);
    EXPECT_EQ(b->X, 5);
    EXPECT_EQ(b->Y, 0);
    EXPECT_EQ(c->X, 0);
    EXPECT_EQ(c->Y, 6);
    EXPECT_FALSE(shelves.Add(10, 1)); // wider than the page with its padding
    EXPECT_FALSE(shelves.Add(4, 4));  // no room below
    shelves.Reset();
    const auto d = shelves.Add(9, 9);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->X, 0);
    EXPECT_EQ(d->Y, 0);
}

} // namespace
} // namespace lumbrix::test::render
