#include "engine/text/FontRegistry.h"
#include "engine/text/LocalizationBundle.h"
#include "tests/engine/io/IoFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace lumbrix::test::io {
namespace {

struct Tables {
    MemoryFiles files;
    Tables() {
        files.Files["Resources/values.xml"] = R"(<resources>
            <string name="play">Play</string>
            <string name="quit">Quit</string>
            <string name="rich">A <b>bold</b> and <![CDATA[<move>]]></string>
            <string name="quit">Exit</string>
        </resources>)";
        files.Files["Resources/values.de.xml"] = R"(<strings><s name="play">Spielen</s></strings>)";
    }
};

TEST(StringTables, ALanguageWithoutATableFallsBackToTheDefaultOne) {
    struct Case {
        std::optional<std::string> locale;
        const char* play;
        bool hasQuit;
    };
    const Case cases[] = {{"de", "Spielen", false}, {"fr", "Play", true}, {"", "Play", true}};
    for (const Case& c : cases) {
        Tables t;
        LocalizationBundle bundle("values", c.locale, t.files);
        EXPECT_EQ(bundle.GetString("play"), c.play) << *c.locale;
        EXPECT_EQ(bundle.GetString("quit").has_value(), c.hasQuit) << *c.locale;
        EXPECT_EQ(bundle.GetString("missing"), std::nullopt);
    }
}

TEST(StringTables, TextsJoinEverythingInsideAndALaterKeyWins) {
    Tables t;
    LocalizationBundle bundle("values", "", t.files);
    EXPECT_EQ(bundle.GetString("rich"), "A bold and <move>");
    EXPECT_EQ(bundle.GetString("quit"), "Exit");
    EXPECT_EQ(bundle.Strings().size(), 3u);
}

TEST(StringTables, WhitespaceIsTextAsWritten) {
    MemoryFiles files;
    files.Files["Resources/values.xml"] = "<r>\n  <s name='space'> </s>\n  <s name='tab'>\t\n</s>\n"
                                          "  <s name='around'> a <b> </b> b </s><s name='none'></s></r>";
    LocalizationBundle bundle("values", "", files);
    EXPECT_EQ(bundle.GetString("space"), " ");
    EXPECT_EQ(bundle.GetString("tab"), "\t\n");
    EXPECT_EQ(bundle.GetString("around"), " a   b ");
    EXPECT_EQ(bundle.GetString("none"), "");
    EXPECT_EQ(bundle.Strings().size(), 4u);
}

TEST(StringTables, DeeplyNestedTextLoads) {
    // Far deeper than a recursive walk of the call stack could follow.
    const int depth = 50000;
    std::string xml = "<r><s name='deep'>top";
    for (int i = 0; i < depth; ++i)
        xml += "<i>";
    xml += "bottom";
    for (int i = 0; i < depth; ++i)
        xml += "</i>";
    xml += "end</s></r>";
    MemoryFiles files;
    files.Files["Resources/values.xml"] = xml;
    LocalizationBundle bundle("values", "", files);
    EXPECT_EQ(bundle.GetString("deep"), "topbottomend");
}

TEST(StringTables, BrokenOrMissingDefaultTablesFailTheConstruction) {
    struct Case {
        const char* xml;
        const char* message;
    };
    const Case cases[] = {
        {"<resources><string>no name</string></resources>",
         "Resources/values.xml has a string without a \"name\" attribute."},
        {"<resources><string name='a'>open", nullptr},
    };
    for (const Case& c : cases) {
        MemoryFiles files;
        files.Files["Resources/values.xml"] = c.xml;
        try {
            LocalizationBundle("values", "de", files);
            ADD_FAILURE() << c.xml;
        } catch (const InvalidDataException& e) {
            if (c.message != nullptr) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
    }
    MemoryFiles empty;
    EXPECT_THROW(LocalizationBundle("values", "de", empty), FileNotFoundException);
}

// Sets the locale variables for one test and puts them back afterwards.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (const char* name : Names) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < std::size(Names); ++i) {
            Set(Names[i], saved_[i]);
        }
    }
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    static constexpr const char* Names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

private:
    std::vector<std::optional<std::string>> saved_;
};

TEST(StringTables, TheCurrentLanguageComesFromTheFirstLocaleVariableThatIsSet) {
    struct Case {
        std::optional<std::string> all, messages, lang;
        const char* expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "de_DE.UTF-8", "de"},
        {"", "FR_fr", "de_DE.UTF-8", "fr"},
        {"pt_BR.UTF-8", "fr_FR", "de_DE", "pt"},
        {"C", "fr_FR", "de_DE", ""},
        {std::nullopt, "POSIX", "de_DE", ""},
        {std::nullopt, std::nullopt, "C.UTF-8", ""},
        {std::nullopt, std::nullopt, std::nullopt, ""},
    };
    LocaleEnvironment restore;
    for (const Case& c : cases) {
        LocaleEnvironment::Set("LC_ALL", c.all);
        LocaleEnvironment::Set("LC_MESSAGES", c.messages);
        LocaleEnvironment::Set("LANG", c.lang);
        EXPECT_EQ(LocalizationBundle::CurrentLocale(), c.expected) << c.lang.value_or("-");
    }
    // No locale: the current language's table.
    LocaleEnvironment::Set("LC_ALL", "de_AT");
    Tables t;
    EXPECT_EQ(LocalizationBundle("values", std::nullopt, t.files).GetString("play"), "Spielen");
}

// Files below the build folder, where the program runs from (a rooted path as it is).
class BuildFiles : public IFileLoader {
public:
    std::unique_ptr<std::istream> OpenFile(const std::string& path) override {
        const std::string full =
            !path.empty() && path.front() == '/' ? path : std::string(LUMBRIX_BUILD_DIR) + "/" + path;
        auto stream = std::make_unique<std::ifstream>(full, std::ios::binary);
        if (!*stream) {
            throw FileNotFoundException(path, path);
        }
        return stream;
    }
};

// The tables and the fonts the build puts beside the program: a table of its own for each language
// the game names, as many texts as the default one, and each language's font entry (the CJK
// collection from the system's font folders, in the face of that language's letter forms).
TEST(StringTables, TheGeneratedContentLoads) {
    BuildFiles files;
    LocalizationBundle english("values", "", files);
    LocalizationBundle fallback("values", "xx", files);
    ASSERT_TRUE(fallback.GetString("restart").has_value());
    EXPECT_EQ(fallback.Strings(), english.Strings());
    for (const char* language : {"de", "es", "fr", "it", "nl", "ru", "uk", "zh", "ja", "ko"}) {
        LocalizationBundle own("values", language, files);
        EXPECT_NE(own.GetString("back"), english.GetString("back")) << language;
        EXPECT_EQ(own.Strings().size(), english.Strings().size()) << language;
    }

    struct Font {
        const char* key;
        const char* file;
        int face;
    };
    const Font fonts[] = {{"", "DejaVuSans.ttf", 0},
                          {"de", "DejaVuSans.ttf", 0},
                          {"ru", "DejaVuSans.ttf", 0},
                          {"uk", "DejaVuSans.ttf", 0},
                          {"ja", "NotoSansCJK-Regular.ttc", 0},
                          {"ko", "NotoSansCJK-Regular.ttc", 1},
                          {"zh", "NotoSansCJK-Regular.ttc", 2}};
    for (const Font& font : fonts) {
        std::size_t fontBytes = 0;
        int face = -1;
        auto registry = FontRegistry::Load(
            &files, "Assets/Content/fonts", font.key, [&fontBytes, &face](std::istream& stream, int index) {
                fontBytes = std::string(std::istreambuf_iterator<char>(stream), {}).size();
                face = index;
                return std::make_shared<FakeFontFace>();
            });
        EXPECT_EQ(registry->FontFile(), font.file) << font.key;
        EXPECT_EQ(face, font.face) << font.key;
        EXPECT_GT(fontBytes, 100000u) << font.key;
    }
}

} // namespace
} // namespace lumbrix::test::io
