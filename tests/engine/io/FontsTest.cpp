#include "engine/text/FontRegistry.h"
#include "tests/engine/io/IoFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace lumbrix::test::io {
namespace {

// Loads "fonts/fonts.json" from the given text, with font files "a.ttf" and "b.ttf".
struct FontRig {
    MemoryFiles files;
    std::string openedFace;

    std::unique_ptr<FontRegistry> Load(const std::string& json, const std::string& key) {
        files.Files["fonts/fonts.json"] = json;
        files.Files["fonts/a.ttf"] = "font a";
        files.Files["fonts/b.ttf"] = "font b";
        return FontRegistry::Load(&files, "fonts", key, [this](std::istream& stream) {
            std::getline(stream, openedFace);
            return std::make_shared<FakeFontFace>();
        });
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

TEST(Fonts, MissingFilesAndArgumentsFail) {
    FontRig rig;
    EXPECT_THROW(rig.Load(R"({"default": {"file": "missing.ttf"}})", "en"), FileNotFoundException);
    EXPECT_THROW(FontRegistry::Load(nullptr, "fonts", "en", [](std::istream&) { return nullptr; }),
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
