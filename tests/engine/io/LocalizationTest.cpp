/*
 * Tests for loading string tables from XML files, choosing the language from the environment, and
 * loading the tables and fonts the build generates. Each test builds a `LocalizationBundle` from
 * an `IFileLoader`, either in-memory `MemoryFiles` or `BuildFiles` reading the build folder, then
 * queries `GetString` and `Strings`. A language table is used whole when it loads; otherwise the
 * default table is used. `TableLog` captures log entries by installing itself as the log factory
 * and restores the previous factory when destroyed. `LocaleEnvironment` saves the locale variables
 * and restores them afterwards, so the environment changes stay inside one test.
 */
#include "engine/text/FontRegistry.h"
#include "engine/text/LocalizationBundle.h"
#include "engine/util/Log.h"
#include "tests/engine/io/IoFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix::test::io {
namespace {

// Default table with a repeated "quit" key, nested markup and a CDATA section, plus a German table
// whose root and entry elements are named differently; the first test still reads "Spielen" from
// it.
struct Tables {
    MemoryFiles files;
    Tables() {
        files.Files["Resources/values.xml"] = R"(<resources>
            <string name="play">Play</string>
            <string name="quit">Quit</string>
            <string name="rich">A <b>bold</b> and <![CDATA[<move>]]></string>
            <string name="quit">Exit</string>
        </resources>)";
        // The German table holds only "play", so with "de" the "quit" key is absent: its entries
        // are not merged with the default table's.
        files.Files["Resources/values.de.xml"] = R"(<strings><s name="play">Spielen</s></strings>)";
    }
};

TEST(StringTables, ALanguageWithoutATableFallsBackToTheDefaultOne) {
    struct Case {
        std::optional<std::string> locale;
        const char* play;
        bool hasQuit;
    };
    // "de" finds its own table; "fr" has no values.fr.xml and "" names none, so both read the
    // default table and see "quit".
    const Case cases[] = {{"de", "Spielen", false}, {"fr", "Play", true}, {"", "Play", true}};
    for (const Case& c : cases) {
        Tables t;
        LocalizationBundle bundle("values", c.locale, t.files);
        // The streamed message dereferences the locale; every case here holds a value.
        EXPECT_EQ(bundle.GetString("play"), c.play) << *c.locale;
        EXPECT_EQ(bundle.GetString("quit").has_value(), c.hasQuit) << *c.locale;
        EXPECT_EQ(bundle.GetString("missing"), std::nullopt);
    }
}

TEST(StringTables, TextsJoinEverythingInsideAndALaterKeyWins) {
    Tables t;
    LocalizationBundle bundle("values", "", t.files);
    // Element tags are dropped and their text joined in document order, while CDATA content is
    // kept literally, angle brackets included.
    EXPECT_EQ(bundle.GetString("rich"), "A bold and <move>");
    // The second "quit" entry replaces the first, leaving three distinct names: play, quit and
    // rich.
    EXPECT_EQ(bundle.GetString("quit"), "Exit");
    EXPECT_EQ(bundle.Strings().size(), 3u);
}

TEST(StringTables, WhitespaceIsTextAsWritten) {
    MemoryFiles files;
    // Worked case for "around": " a " then the single space inside the bold element, then " b ",
    // joined to " a   b ". The empty element still yields an entry.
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
    // The 50000 nested elements between "top", "bottom" and "end" only add levels; the three text
    // runs are joined across them.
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
    // The first case checks the exact message; the second, an unterminated document, only needs
    // the exception type.
    const Case cases[] = {
        {"<resources><string>no name</string></resources>",
         "Resources/values.xml has a string without a \"name\" attribute."},
        {"<resources><string name='a'>open", nullptr},
    };
    for (const Case& c : cases) {
        MemoryFiles files;
        files.Files["Resources/values.xml"] = c.xml;
        try {
            // Asking for "de" with no German table still loads the default table, so its damage
            // surfaces here.
            LocalizationBundle("values", "de", files);
            // Reached only when the constructor returned instead of throwing.
            ADD_FAILURE() << c.xml;
        } catch (const InvalidDataException& e) {
            if (c.message != nullptr) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
    }
    MemoryFiles empty;
    // With no default table file at all, the failure is a `FileNotFoundException` rather than
    // `InvalidDataException`.
    EXPECT_THROW(LocalizationBundle("values", "de", empty), FileNotFoundException);
}

// Keeps the entries written while it is installed, and puts the logger before it back.
class TableLog : public ILoggerFactory {
public:
    // Captures whatever factory is installed at construction, before the test installs this one,
    // so the destructor can put it back.
    TableLog() : before_(Log::Factory()) {}
    ~TableLog() override { Log::SetFactory(before_); }
    std::vector<LogEntry> Entries;
    // Enabled for every category and level, so every entry reaches `Write`.
    bool IsEnabled(const std::string&, LogLevel) const override { return true; }
    void Write(const LogEntry& entry) override { Entries.push_back(entry); }
    // Keeps only entries at Warning or above, relying on `LogLevel` being ordered by severity.
    std::vector<std::string> Problems() const {
        std::vector<std::string> problems;
        for (const LogEntry& entry : Entries) {
            if (entry.Level >= LogLevel::Warning)
                problems.push_back(entry.Message);
        }
        return problems;
    }

private:
    std::shared_ptr<ILoggerFactory> before_;
};

// A damaged table of a language (cut short, no XML at all, one NUL byte, a string without a name)
// costs that language only: one warning naming the file and what is wrong, then the default
// table's texts. The same damage to the default table fails the construction, naming the file.
TEST(StringTables, ADamagedTableCostsOnlyItself) {
    const std::string german = R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
    <string name="play">Spielen</string>
    <string name="quit">Beenden</string>
</resources>
)";
    const std::string english = R"(<resources><string name="play">Play</string></resources>)";
    std::string withNul = german;
    // The NUL goes three bytes into "Spielen"; the expected warning names this exact byte offset.
    const std::size_t nulAt = withNul.find("Spielen") + 3;
    withNul.insert(nulAt, 1, '\0');
    struct Damage {
        const char* name;
        std::string bytes;
        std::string what; // in the one line, beside the file's name
    };
    // Each case supplies the bytes of a language table and a fragment the single warning or error
    // must contain.
    const Damage damages[] = {
        {"cut short", german.substr(0, german.find("Beenden") + 3), "at byte"},
        {"cut in its first tag", german.substr(0, 48), "at byte"},
        {"not XML", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "at byte"},
        {"empty", "", "no document element"},
        {"a NUL byte", withNul, "NUL byte at byte " + std::to_string(nulAt)},
        {"a string without a name", "<resources><string>no name</string></resources>", "\"name\""},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        {
            auto log = std::make_shared<TableLog>();
            Log::SetFactory(log);
            MemoryFiles files;
            files.Files["Resources/values.xml"] = english;
            files.Files["Resources/values.de.xml"] = damage.bytes;
            // An optional lets the bundle be constructed inside `ASSERT_NO_THROW` and still be
            // used after it.
            std::optional<LocalizationBundle> bundle;
            ASSERT_NO_THROW(bundle.emplace("values", "de", files));
            EXPECT_EQ(bundle->GetString("play"), "Play");
            EXPECT_EQ(bundle->GetString("quit"), std::nullopt);
            const std::vector<std::string> problems = log->Problems();
            // Exactly one problem per damage, naming the damaged file, what is wrong and the
            // default file used instead.
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find("Resources/values.de.xml"), std::string::npos) << problems[0];
            EXPECT_NE(problems[0].find(damage.what), std::string::npos) << problems[0];
            EXPECT_NE(problems[0].find("Resources/values.xml"), std::string::npos) << problems[0];
            // Detaches the log before the scope ends; its destructor then restores the factory
            // installed before it.
            Log::SetFactory(nullptr);
        }
        // The default table has nothing to fall back to: whoever needs it decides.
        for (const char* language : {"", "fr", "de"}) {
            MemoryFiles files;
            files.Files["Resources/values.xml"] = damage.bytes;
            files.Files["Resources/values.de.xml"] = damage.bytes;
            try {
                LocalizationBundle("values", language, files);
                ADD_FAILURE() << "a damaged default table loaded for \"" << language << "\"";
            } catch (const InvalidDataException& error) {
                // `rfind` at position 0 is a prefix check: the message must start with the default
                // table's path and a space.
                EXPECT_EQ(std::string(error.what()).rfind("Resources/values.xml ", 0), 0u) << error.what();
                EXPECT_NE(std::string(error.what()).find(damage.what), std::string::npos) << error.what();
            }
        }
    }
    // A sound table of the language is read as it is.
    MemoryFiles files;
    files.Files["Resources/values.xml"] = english;
    files.Files["Resources/values.de.xml"] = german;
    // Control case: the same files with an intact German table yield its own "quit".
    const LocalizationBundle own("values", "de", files);
    EXPECT_EQ(own.GetString("quit"), "Beenden");
}

// Sets the locale variables for one test and puts them back afterwards.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (const char* name : Names) {
            const char* v = std::getenv(name);
            // Unset variables are saved as `nullopt` so the destructor unsets them instead of
            // setting them empty.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < std::size(Names); ++i) {
            Set(Names[i], saved_[i]);
        }
    }
    // A value sets the variable, overwriting any present; `nullopt` removes it. An empty string is
    // still set, as the second case relies on.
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
    // Going by these cases: an empty LC_ALL is passed over; the language is the lowercased letters
    // before '_', '.' or '@'. "C" and "POSIX" give "". Only two or three letters count, so "x",
    // "german" and "d3" give "".
    const Case cases[] = {
        {std::nullopt, std::nullopt, "de_DE.UTF-8", "de"},
        {"", "FR_fr", "de_DE.UTF-8", "fr"},
        {"pt_BR.UTF-8", "fr_FR", "de_DE", "pt"},
        {"C", "fr_FR", "de_DE", ""},
        {std::nullopt, "POSIX", "de_DE", ""},
        {std::nullopt, std::nullopt, "C.UTF-8", ""},
        {std::nullopt, std::nullopt, std::nullopt, ""},
        // Three-letter codes are languages of their own: Konkani is not Korean, North Frisian not
        // French.
        {std::nullopt, std::nullopt, "kok_IN.UTF-8", "kok"},
        {std::nullopt, std::nullopt, "frr_DE", "frr"},
        {std::nullopt, std::nullopt, "FRR_DE@euro", "frr"},
        {std::nullopt, std::nullopt, "pt_BR", "pt"},
        {std::nullopt, std::nullopt, "de", "de"},
        {std::nullopt, std::nullopt, "x", ""},
        {std::nullopt, std::nullopt, "german_Germany", ""},
        {std::nullopt, std::nullopt, "d3_DE", ""},
    };
    // Declared before the loop so the original variables come back when the test ends.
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
    // With no locale given, the bundle uses `CurrentLocale`; LC_ALL "de_AT" gives "de", so the
    // German table is read.
    EXPECT_EQ(LocalizationBundle("values", std::nullopt, t.files).GetString("play"), "Spielen");
}

// Files below the build folder, where the program runs from (a rooted path as it is).
class BuildFiles : public IFileLoader {
public:
    std::unique_ptr<std::istream> OpenFile(const std::string& path) override {
        // Paths starting with '/' are used unchanged; others are taken relative to the build
        // folder.
        const std::string full =
            !path.empty() && path.front() == '/' ? path : std::string(LUMBRIX_BUILD_DIR) + "/" + path;
        auto stream = std::make_unique<std::ifstream>(full, std::ios::binary);
        if (!*stream) {
            // The path is passed as both arguments; any open failure is reported as a missing
            // file.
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
    // "xx" has no table, so equal `Strings` show the fallback is the default table in full.
    LocalizationBundle fallback("values", "xx", files);
    ASSERT_TRUE(fallback.GetString("restart").has_value());
    EXPECT_EQ(fallback.Strings(), english.Strings());
    // Each language's table the build copied (which languages it copies is the game's list's to say,
    // and the texts' tests check it).
    std::size_t tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(LUMBRIX_BUILD_DIR) + "/Resources")) {
        const std::string name = entry.path().filename().string();
        // Skips anything not named values.* and the default table itself.
        if (name.rfind("values.", 0) != 0 || name == "values.xml")
            continue;
        // Strips "values." (7 characters) and ".xml" (4): "values.de.xml" has 13 characters, so
        // substr(7, 2) gives "de".
        const std::string language = name.substr(7, name.size() - 11);
        LocalizationBundle own("values", language, files);
        // A differing "back" text shows the language's own table was read rather than the
        // fallback.
        EXPECT_NE(own.GetString("back"), english.GetString("back")) << language;
        EXPECT_EQ(own.Strings().size(), english.Strings().size()) << language;
        ++tables;
    }
    EXPECT_GE(tables, 10u);

    struct Font {
        const char* key;
        const char* file;
        int face;
    };
    // Expected font file and face index within that file for each language key; the CJK languages
    // share one collection.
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
        // More than 100000 bytes shows a real font file was opened, not an empty or placeholder
        // one.
        EXPECT_GT(fontBytes, 100000u) << font.key;
    }
}

} // namespace
} // namespace lumbrix::test::io
