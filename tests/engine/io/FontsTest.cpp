#include "engine/text/FontRegistry.h"
#include "engine/text/FontUnavailableException.h"
#include "tests/engine/io/IoFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace lumbrix::test::io {
namespace {

// Loads "fonts/fonts.json" from the given text, with font files "a.ttf" and "b.ttf", looking in the
// system folders given (none unless told).
struct FontRig {
    // The files the registry reads, under the "fonts" folder that Load is given.
    MemoryFiles files;
    // The first line of the stream the factory was handed; with the contents set below it tells
    // which file was opened, e.g. "font b" for b.ttf.
    std::string openedFace;
    // Stays -1 until the factory runs.
    int openedIndex = -1;

    std::unique_ptr<FontRegistry> Load(const std::string& json, const std::string& key,
                                       const std::vector<std::string>& systemFolders = {}) {
        // The files are kept in a map, so each Load on a rig overwrites the list and the two font
        // files rather than adding copies.
        files.Files["fonts/fonts.json"] = json;
        files.Files["fonts/a.ttf"] = "font a";
        files.Files["fonts/b.ttf"] = "font b";
        // The lambda stands in for a real font reader and accepts any stream.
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
    // Only "DEFAULT" matches the default, with scale 1 when none is given; "JA" serves key "ja"
    // with its 1.25; an empty key matches no language and takes the default.
    const Case cases[] = {
        {R"({"DEFAULT": {"file": "a.ttf"}})", "ja", "font a", 1.0f},
        {R"({"default": {"file": "a.ttf"}, "JA": {"file": "b.ttf", "scale": 1.25}})", "ja", "font b", 1.25f},
        {R"({"default": {"file": "a.ttf"}, "ja": {"file": "b.ttf"}})", "", "font a", 1.0f},
        // The first match in document order wins.
        {R"({"Ja": {"file": "a.ttf"}, "jA": {"file": "b.ttf"}, "default": {"file": "b.ttf"}})", "JA",
         "font a", 1.0f},
    };
    // A fresh rig per case, so openedFace left by one case cannot satisfy the next.
    for (const Case& c : cases) {
        FontRig rig;
        auto fonts = rig.Load(c.json, c.key);
        EXPECT_EQ(rig.openedFace, c.face) << c.json;
        // Exact float comparison holds because 1.0 and 1.25 are exactly representable.
        EXPECT_EQ(fonts->Scale(), c.scale) << c.json;
    }
}

TEST(Fonts, FaultsInTheListNameThePathAndTheProblem) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message starts with the list's path and quotes the entry key as written, so "Default"
    // keeps its capital. A blank name, a number and the misspelt "File" all count as no file name.
    // Zero, negative, text and 1e300 all fail the scale check, so large finite values are refused
    // too. For face, -1, 1.5, text, 65536 and the largest unsigned 64-bit value all fall outside 0
    // to 65535. The last case is an integer literal hundreds of digits long.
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
    // Each case must throw; ADD_FAILURE records a missing throw but lets the loop go on, and an
    // exception of another type escapes and fails the test.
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
    // Plain text, a trailing comma, and a list cut off after an out-of-range number: all three are
    // syntax faults, reported as the reader's parse_error.
    for (const char* json : {"not json", R"({"default": {"file": "a.ttf"},})", R"({"x": 1e400, )"}) {
        FontRig rig;
        EXPECT_THROW(rig.Load(json, "fr"), nlohmann::json::parse_error) << json;
    }
    // A huge number in a member nobody reads costs nothing.
    FontRig rig;
    // The unread "size" leaves the default scale of 1.0.
    EXPECT_EQ(rig.Load(R"({"default": {"file": "a.ttf", "size": -1e400}})", "fr")->Scale(), 1.0f);
}

// A collection's face by number; a font the fonts folder lacks is found in a system font folder
// at any depth, the first folder holding it winning; a name with a folder in it is never looked for.
TEST(Fonts, FacesAndFontsOfTheSystemAreFoundByTheEntry) {
    // Real folders under the test temp dir, because the system search walks the disk rather than
    // MemoryFiles; remove_all first clears what an earlier run left.
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "fonts-system";
    std::filesystem::remove_all(root);
    const std::filesystem::path user = root / "user", shared = root / "shared";
    std::filesystem::create_directories(user / "deep" / "er");
    std::filesystem::create_directories(shared / "opentype");
    // c.ttc is in both user and shared with different contents, so the opened face shows which
    // folder won; d.ttc is only in shared.
    std::ofstream(user / "deep" / "er" / "c.ttc") << "user c";
    std::ofstream(shared / "opentype" / "c.ttc") << "shared c";
    std::ofstream(shared / "opentype" / "d.ttc") << "shared d";
    // The first folder does not exist; the search passes over it without failing.
    const std::vector<std::string> folders = {(root / "missing").string(), user.string(), shared.string()};

    struct Case {
        const char* json;
        const char* face;
        int index;
        std::filesystem::path path;
    };
    // b.ttf is in the fonts folder, so its face 2 is used without a system search; c.ttc is found
    // three levels down in user, ahead of shared; d.ttc names no face, so index 0.
    const Case cases[] = {
        {R"({"default": {"file": "a.ttf"}, "ja": {"file": "b.ttf", "face": 2}})", "font b", 2, "fonts/b.ttf"},
        {R"({"default": {"file": "a.ttf"}, "ja": {"file": "c.ttc", "face": 1}})", "user c", 1,
         user / "deep" / "er" / "c.ttc"},
        {R"({"default": {"file": "a.ttf"}, "ja": {"file": "d.ttc"}})", "shared d", 0,
         shared / "opentype" / "d.ttc"},
    };
    for (const Case& c : cases) {
        FontRig rig;
        // generic_string gives forward slashes, the form FontPath is expected to report.
        rig.files.Files[c.path.generic_string()] = c.face; // the loader reads what the search found
        auto fonts = rig.Load(c.json, "ja", folders);
        EXPECT_EQ(rig.openedFace, c.face) << c.json;
        EXPECT_EQ(rig.openedIndex, c.index) << c.json;
        EXPECT_EQ(fonts->FaceIndex(), c.index) << c.json;
        EXPECT_EQ(fonts->FontPath(), c.path.generic_string()) << c.json;
        EXPECT_EQ(fonts->Entry(), "ja") << c.json;
    }
    // e.ttc exists nowhere; the other two hold a folder part and fail even though shared holds
    // opentype/d.ttc.
    for (const char* name : {"e.ttc", "opentype/d.ttc", "../shared/opentype/d.ttc"}) {
        FontRig rig;
        const std::string json = std::string(R"({"default": {"file": ")") + name + R"("}})";
        try {
            rig.Load(json, "ja", folders);
            ADD_FAILURE() << "no error for " << name;
        } catch (const FontUnavailableException& e) {
            // Only fragments are matched, so the message may say more around them.
            EXPECT_NE(std::string(e.what()).find("no font folder of the system holds"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("entry \"default\" of fonts/fonts.json"), std::string::npos)
                << e.what();
        }
    }
    // Removes the folders so later tests and runs start without them.
    std::filesystem::remove_all(root);
}

// What a damaged font costs: each unusable copy is passed over and named, the next place that
// holds the font is tried (the fonts folder, then the user's, then the system's), an unreadable
// list or a default entry whose font has no usable copy gives way to the stand-in font, and only
// when no copy can be used does the load fail, naming every file it tried. The fake face factory
// takes only files that begin with "font".
TEST(Fonts, ADamagedOrMissingFontFileOrListCostsOnlyItself) {
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "fonts-damaged";
    std::filesystem::remove_all(root);
    const std::filesystem::path user = root / "user", shared = root / "shared";
    const std::vector<std::string> folders = {user.string(), shared.string()};
    // generic_string keeps forward slashes, used both as MemoryFiles keys and as the strings
    // FontPath and Rejected must report.
    const std::string userC = (user / "c.ttc").generic_string(),
                      sharedC = (shared / "noto" / "c.ttc").generic_string();
    const std::string sharedA = (shared / "dejavu" / "a.ttf").generic_string();
    // Bytes that do not begin with "font", so the fake factory refuses them.
    const std::string random = "\x9d\x04\xf1\x88\x00\x13\xfe\x7a random bytes \x01\xc3";
    // default uses a.ttf; ja uses face 1 of c.ttc.
    const std::string list = R"({"default": {"file": "a.ttf"}, "ja": {"file": "c.ttc", "face": 1}})";
    const std::string missingDefault =
        R"({"default": {"file": "gone.ttf", "scale": 1.5}, "ja": {"file": "c.ttc", "face": 1}})";

    struct Case {
        const char* name;
        std::string json;                           // nullopt-like: "-" leaves the list out
        std::map<std::string, std::string> present; // path -> bytes; "" means an empty file
        const char* key;
        const char* fallback;
        std::string usedPath;              // empty: the load fails
        std::vector<std::string> rejected; // the files passed over, in order
        // Expected ListUnreadable(); StandIn() is also expected whenever this is true.
        bool listUnreadable;
        bool standIn = false; // the stand-in took the default entry's place (as for an unreadable list)
    };
    const std::vector<Case> cases = {
        {"random bytes",
         list,
         {{"fonts/a.ttf", random}, {sharedA, "font system a"}},
         "fr",
         "",
         sharedA,
         {"fonts/a.ttf"},
         false},
        {"truncated",
         list,
         {{"fonts/a.ttf", "fon"}, {sharedA, "font system a"}},
         "fr",
         "",
         sharedA,
         {"fonts/a.ttf"},
         false},
        {"empty",
         list,
         {{"fonts/a.ttf", ""}, {sharedA, "font system a"}},
         "",
         "",
         sharedA,
         {"fonts/a.ttf"},
         false},
        {"missing file", list, {{sharedA, "font system a"}}, "fr", "", sharedA, {}, false},
        {"damaged user copy before a good system copy",
         list,
         {{"fonts/a.ttf", "font a"}, {userC, random}, {sharedC, "font system c"}},
         "ja",
         "",
         sharedC,
         {userC},
         false},
        {"every copy damaged",
         list,
         {{"fonts/a.ttf", "font a"}, {userC, random}, {sharedC, ""}},
         "ja",
         "",
         "",
         {},
         false},
        {"damaged and no system copy", list, {{"fonts/a.ttf", random}}, "", "", "", {}, false},
        {"list not JSON",
         "{\"default\": ",
         {{"fonts/a.ttf", "font a"}},
         "ja",
         "a.ttf",
         "fonts/a.ttf",
         {"fonts/fonts.json"},
         true},
        {"list missing",
         "-",
         {{"fonts/a.ttf", "font a"}},
         "ja",
         "a.ttf",
         "fonts/a.ttf",
         {"fonts/fonts.json"},
         true},
        {"list without a default",
         R"({"ja": {"file": "c.ttc"}})",
         {{sharedA, "font system a"}},
         "",
         "a.ttf",
         sharedA,
         {"fonts/fonts.json"},
         true},
        {"list missing and the stand-in damaged", "-", {{"fonts/a.ttf", random}}, "", "a.ttf", "", {}, true},
        // A default entry whose font has no usable copy costs what an unreadable list costs; a
        // language's own entry fails as before, for the caller to show the default texts instead.
        {"default font missing",
         missingDefault,
         {{"fonts/a.ttf", "font a"}},
         "fr",
         "a.ttf",
         "fonts/a.ttf",
         {"fonts/gone.ttf"},
         false,
         true},
        {"default font missing and the stand-in only in the system",
         missingDefault,
         {{sharedA, "font system a"}},
         "",
         "a.ttf",
         sharedA,
         {"fonts/gone.ttf"},
         false,
         true},
        {"default font damaged with no other copy",
         R"({"default": {"file": "d.ttf", "face": 3}})",
         {{"fonts/d.ttf", random}, {"fonts/a.ttf", "font a"}},
         "",
         "a.ttf",
         "fonts/a.ttf",
         {"fonts/d.ttf"},
         false,
         true},
        {"default font missing and the stand-in damaged",
         missingDefault,
         {{"fonts/a.ttf", random}},
         "",
         "a.ttf",
         "",
         {},
         false},
        {"language's font damaged with a stand-in at hand",
         list,
         {{"fonts/a.ttf", "font a"}, {userC, random}},
         "ja",
         "a.ttf",
         "",
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty disk tree, so a file written for one case cannot be found
        // by the next.
        std::filesystem::remove_all(root);
        MemoryFiles files;
        if (c.json != "-") {
            files.Files["fonts/fonts.json"] = c.json;
        }
        for (const auto& [path, bytes] : c.present) {
            // Every file also goes into MemoryFiles, so reading a path the disk search found
            // yields the same bytes.
            files.Files[path] = bytes;
            if (path.front() == '/') { // the system's folders are searched on disk
                std::filesystem::create_directories(std::filesystem::path(path).parent_path());
                std::ofstream(path) << bytes;
            }
        }
        // A stream shorter than four bytes fails the read, so "fon" and an empty file are refused
        // like foreign bytes.
        auto createFace = [](std::istream& stream, int) -> std::shared_ptr<IFontFace> {
            std::string head(4, '\0');
            if (!stream.read(head.data(), 4) || head != "font") {
                throw InvalidDataException("The stream is not a supported font.");
            }
            return std::make_shared<FakeFontFace>();
        };
        // An empty expected path means the load must throw FontUnavailableException.
        if (c.usedPath.empty()) {
            try {
                FontRegistry::Load(&files, "fonts", c.key, createFace, folders, c.fallback);
                ADD_FAILURE() << "no error";
            } catch (const FontUnavailableException& e) {
                // Every file tried is named, and why it failed.
                const std::string message = e.what();
                for (const auto& [path, bytes] : c.present) {
                    // fonts/a.ttf is the default's good file in most failing cases, so it must be
                    // named only when the default entry itself was asked for by an empty key.
                    if (path != "fonts/a.ttf" || std::string(c.key).empty()) {
                        EXPECT_NE(message.find(path), std::string::npos) << path << " in " << message;
                    }
                }
                EXPECT_NE(message.find("not a supported font"), std::string::npos) << message;
                // DefaultEntry() reports whether the failing entry was the default, which here is
                // exactly when no language key was given.
                EXPECT_EQ(e.DefaultEntry(), std::string(c.key).empty()) << message;
                // gone.ttf never reached the factory, yet it must still be named.
                if (c.json == missingDefault) {
                    EXPECT_NE(message.find("gone.ttf"), std::string::npos) << message;
                }
                // The whole message stays on one line.
                EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            }
            continue;
        }
        auto fonts = FontRegistry::Load(&files, "fonts", c.key, createFace, folders, c.fallback);
        EXPECT_EQ(fonts->FontPath(), c.usedPath);
        EXPECT_EQ(fonts->ListUnreadable(), c.listUnreadable);
        EXPECT_EQ(fonts->StandIn(), c.listUnreadable || c.standIn);
        if (fonts->StandIn()) {
            // The stand-in is its own font: none of the missing one's scale or face.
            EXPECT_EQ(fonts->FontFile(), c.fallback);
            EXPECT_EQ(fonts->Scale(), 1.0f);
            EXPECT_EQ(fonts->FaceIndex(), 0);
            EXPECT_EQ(fonts->Entry(), "default");
        }
        // ASSERT ends the case before indexing when the counts differ.
        ASSERT_EQ(fonts->Rejected().size(), c.rejected.size());
        for (std::size_t i = 0; i < c.rejected.size(); ++i) {
            EXPECT_EQ(fonts->Rejected()[i].Path, c.rejected[i]);
            // One sentence that names the file.
            EXPECT_EQ(fonts->Rejected()[i].Problem.rfind(c.rejected[i], 0), 0u)
                << fonts->Rejected()[i].Problem;
        }
    }
    std::filesystem::remove_all(root);
}

// A font found nowhere, with no system folders to search, is FontUnavailableException; a null file
// source or a null face factory is instead an argument error.
TEST(Fonts, MissingFilesAndArgumentsFail) {
    FontRig rig;
    EXPECT_THROW(rig.Load(R"({"default": {"file": "missing.ttf"}})", "en"), FontUnavailableException);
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
