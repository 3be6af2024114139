#include "engine/text/FontRegistry.h"
#include "tests/engine/io/IoFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace lumbrix::test::io {
namespace {

// Loads "fonts/fonts.json" from the given text, with font files "a.ttf" and "b.ttf", looking in the
// system folders given (none unless told).
struct FontRig {
    MemoryFiles files;
    std::string openedFace;
    int openedIndex = -1;

    std::unique_ptr<FontRegistry> Load(const std::string& json, const std::string& key,
                                       const std::vector<std::string>& systemFolders = {}) {
        files.Files["fonts/fonts.json"] = json;
        files.Files["fonts/a.ttf"] = "font a";
        files.Files["fonts/b.ttf"] = "font b";
        return FontRegistry::Load(
            &files, "fonts", key,
            [this](std::istream& stream, int index) {
                std::getline(stream, openedFace);
                openedIndex = index;
                return std::make_shared<FakeFontFace>();
            },
            systemFolders);
    }
};

TEST(Fonts, KeysMatchIgnoringCaseWithDefaultAsTheFallback) {
    struct Case {
        const char* json;
        const char* key;
        const char* face;
        float scale;
    };
    const Case cases[] = {
        {R"({"DEFAULT": {"file": "a.ttf"}})", "ja", "font a", 1.0f},
        {R"({"default": {"file": "a.ttf"}, "JA": {"file": "b.ttf", "scale": 1.25}})", "ja", "font b", 1.25f},
        {R"({"default": {"file": "a.ttf"}, "ja": {"file": "b.ttf"}})", "", "font a", 1.0f},
        // The first match in document order wins.
        {R"({"Ja": {"file": "a.ttf"}, "jA": {"file": "b.ttf"}, "default": {"file": "b.ttf"}})", "JA",
         "font a", 1.0f},
    };
    for (const Case& c : cases) {
        FontRig rig;
        auto fonts = rig.Load(c.json, c.key);
        EXPECT_EQ(rig.openedFace, c.face) << c.json;
        EXPECT_EQ(fonts->Scale(), c.scale) << c.json;
    }
}

TEST(Fonts, FaultsInTheListNameThePathAndTheProblem) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"([1, 2])", "fonts/fonts.json must be a JSON object."},
        {R"({"en": {"file": "a.ttf"}})", "fonts/fonts.json has no \"default\" entry."},
        {R"({"Default": "a.ttf"})", "fonts/fonts.json entry \"Default\" must be an object."},
        {R"({"default": {"scale": 2}})", "fonts/fonts.json entry \"default\" needs a \"file\" name."},
        {R"({"default": {"file": "  "}})", "fonts/fonts.json entry \"default\" needs a \"file\" name."},
        {R"({"default": {"file": 3}})", "fonts/fonts.json entry \"default\" needs a \"file\" name."},
        {R"({"default": {"File": "a.ttf"}})", "fonts/fonts.json entry \"default\" needs a \"file\" name."},
        {R"({"default": {"file": "a.ttf", "scale": 0}})",
         "fonts/fonts.json entry \"default\" needs a positive \"scale\"."},
        {R"({"default": {"file": "a.ttf", "scale": -1}})",
         "fonts/fonts.json entry \"default\" needs a positive \"scale\"."},
        {R"({"default": {"file": "a.ttf", "scale": "2"}})",
         "fonts/fonts.json entry \"default\" needs a positive \"scale\"."},
        {R"({"default": {"file": "a.ttf", "scale": 1e300}})",
         "fonts/fonts.json entry \"default\" needs a positive \"scale\"."},
        // Beyond double range: still the entry's own error, not the JSON reader's.
        {R"({"default": {"file": "a.ttf", "scale": 1e400}})",
         "fonts/fonts.json entry \"default\" needs a positive \"scale\"."},
        {R"({"default": {"file": "a.ttf", "face": -1}})",
         "fonts/fonts.json entry \"default\" needs a \"face\" from 0 to 65535."},
        {R"({"default": {"file": "a.ttf", "face": 1.5}})",
         "fonts/fonts.json entry \"default\" needs a \"face\" from 0 to 65535."},
        {R"({"default": {"file": "a.ttf", "face": "2"}})",
         "fonts/fonts.json entry \"default\" needs a \"face\" from 0 to 65535."},
        {R"({"default": {"file": "a.ttf", "face": 65536}})",
         "fonts/fonts.json entry \"default\" needs a \"face\" from 0 to 65535."},
        {R"({"default": {"file": "a.ttf", "face": 18446744073709551615}})",
         "fonts/fonts.json entry \"default\" needs a \"face\" from 0 to 65535."},
        {R"({"default": {"file": "a.ttf", "scale": 10000000000000000000000000000000000000000000000000000000000)"
         R"(000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000)"
         R"(000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000)"
         R"(000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000)"
         R"(}})",
         "fonts/fonts.json entry \"default\" needs a positive \"scale\"."},
    };
    for (const Case& c : cases) {
        FontRig rig;
        try {
            rig.Load(c.json, "fr");
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const InvalidDataException& e) {
            EXPECT_STREQ(e.what(), c.message) << c.json;
        }
    }
}

TEST(Fonts, ASyntaxErrorIsTheJsonReadersOwnError) {
    for (const char* json : {"not json", R"({"default": {"file": "a.ttf"},})", R"({"x": 1e400, )"}) {
        FontRig rig;
        EXPECT_THROW(rig.Load(json, "fr"), nlohmann::json::parse_error) << json;
    }
    // A huge number in a member nobody reads costs nothing.
    FontRig rig;
    EXPECT_EQ(rig.Load(R"({"default": {"file": "a.ttf", "size": -1e400}})", "fr")->Scale(), 1.0f);
}

// A collection's face by number; a font the fonts folder lacks is found in a system font folder
// at any depth, the first folder holding it winning; a name with a folder in it is never looked for.
TEST(Fonts, FacesAndFontsOfTheSystemAreFoundByTheEntry) {
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "fonts-system";
    std::filesystem::remove_all(root);
    const std::filesystem::path user = root / "user", shared = root / "shared";
    std::filesystem::create_directories(user / "deep" / "er");
    std::filesystem::create_directories(shared / "opentype");
    std::ofstream(user / "deep" / "er" / "c.ttc") << "user c";
    std::ofstream(shared / "opentype" / "c.ttc") << "shared c";
    std::ofstream(shared / "opentype" / "d.ttc") << "shared d";
    const std::vector<std::string> folders = {(root / "missing").string(), user.string(), shared.string()};

    struct Case {
        const char* json;
        const char* face;
        int index;
        std::filesystem::path path;
    };
    const Case cases[] = {
        {R"({"default": {"file": "a.ttf"}, "ja": {"file": "b.ttf", "face": 2}})", "font b", 2, "fonts/b.ttf"},
        {R"({"default": {"file": "a.ttf"}, "ja": {"file": "c.ttc", "face": 1}})", "user c", 1,
         user / "deep" / "er" / "c.ttc"},
        {R"({"default": {"file": "a.ttf"}, "ja": {"file": "d.ttc"}})", "shared d", 0,
         shared / "opentype" / "d.ttc"},
    };
    for (const Case& c : cases) {
        FontRig rig;
        rig.files.Files[c.path.generic_string()] = c.face; // the loader reads what the search found
        auto fonts = rig.Load(c.json, "ja", folders);
        EXPECT_EQ(rig.openedFace, c.face) << c.json;
        EXPECT_EQ(rig.openedIndex, c.index) << c.json;
        EXPECT_EQ(fonts->FaceIndex(), c.index) << c.json;
        EXPECT_EQ(fonts->FontPath(), c.path.generic_string()) << c.json;
        EXPECT_EQ(fonts->Entry(), "ja") << c.json;
    }
    for (const char* name : {"e.ttc", "opentype/d.ttc", "../shared/opentype/d.ttc"}) {
        FontRig rig;
        const std::string json = std::string(R"({"default": {"file": ")") + name + R"("}})";
        try {
            rig.Load(json, "ja", folders);
            ADD_FAILURE() << "no error for " << name;
        } catch (const FileNotFoundException& e) {
            EXPECT_NE(std::string(e.what()).find("no font folder of the system holds"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("entry \"default\" of fonts/fonts.json"), std::string::npos)
                << e.what();
        }
    }
    std::filesystem::remove_all(root);
}

TEST(Fonts, MissingFilesAndArgumentsFail) {
    FontRig rig;
    EXPECT_THROW(rig.Load(R"({"default": {"file": "missing.ttf"}})", "en"), FileNotFoundException);
    EXPECT_THROW(FontRegistry::Load(nullptr, "fonts", "en", [](std::istream&, int) { return nullptr; }),
                 ArgumentNullException);
    EXPECT_THROW(FontRegistry::Load(&rig.files, "fonts", "en", nullptr), ArgumentNullException);
}

TEST(Fonts, TheEmSizeMakesTheFullHeightOfTheFontTheLineHeight) {
    FontRig rig;
    auto fonts = rig.Load(R"({"default": {"file": "a.ttf"}})", "en");
    // The fake face is 0.8 above and 0.2 below the baseline: its full height is its size.
    EXPECT_FLOAT_EQ(fonts->GetEmSize(48.7f), 48.7f);
}

} // namespace
} // namespace lumbrix::test::io
