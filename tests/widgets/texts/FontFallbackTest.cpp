// What a damaged or missing font costs the player's language: a damaged copy gives way to the next
// copy the desktop holds, each passed over in one warning naming it; a language whose font has no
// usable copy, or whose font an unreadable list no longer names, shows the default texts; a
// default entry naming a font with no usable copy gives way to the stand-in as an unreadable list
// does; and only when the stand-in has no usable copy either does the start fail, without first
// claiming to fall back to it. The recording renderer takes any non-empty file as a font. The default font is
// named as the game's is, since it also stands in for an unreadable list's default.
#include "engine/text/FontRegistry.h"
#include "engine/util/Log.h"
#include "tests/widgets/texts/TextsFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix::test::texts {
namespace {

namespace fs = std::filesystem;

class KeptWarnings : public tarvel2d::ILoggerFactory {
public:
    std::vector<tarvel2d::LogEntry> Entries;
    bool IsEnabled(const std::string&, tarvel2d::LogLevel) const override { return true; }
    void Write(const tarvel2d::LogEntry& entry) override { Entries.push_back(entry); }
    std::vector<std::string> Warnings() const {
        std::vector<std::string> lines;
        for (const auto& entry : Entries) {
            if (entry.Level >= tarvel2d::LogLevel::Warning) {
                lines.push_back(entry.Message);
            }
        }
        return lines;
    }
};

// The desktop's font folders for one test: the user's under home, the system's under share.
class FontFoldersScope {
public:
    explicit FontFoldersScope(const fs::path& root) {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            const char* value = std::getenv(name);
            old_[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        }
        setenv("HOME", (root / "home").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        setenv("XDG_DATA_DIRS", (root / "share").c_str(), 1);
    }
    ~FontFoldersScope() {
        for (const auto& [name, value] : old_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    FontFoldersScope(const FontFoldersScope&) = delete;
    FontFoldersScope& operator=(const FontFoldersScope&) = delete;

private:
    std::map<std::string, std::optional<std::string>> old_;
};

TEST_F(TextsTest, ADamagedFontCostsOnlyItselfAndEachFilePassedOverIsNamed) {
    const fs::path root = fs::path(::testing::TempDir()) / "texts-font-fallback";
    const std::string userCjk = (root / "home/.local/share/fonts/cjk.ttc").generic_string();
    const std::string systemCjk = (root / "share/fonts/opentype/cjk.ttc").generic_string();
    const std::string systemLatin = (root / "share/fonts/truetype/DejaVuSans.ttf").generic_string();
    const std::string list =
        R"({"default": {"file": "DejaVuSans.ttf"}, "ja": {"file": "cjk.ttc", "face": 1}})";
    Files.Files["Resources/values.xml"] = R"(<resources><string name="HI">Hello</string></resources>)";
    Files.Files["Resources/values.ja.xml"] =
        R"(<resources><string name="HI">こんにちは</string></resources>)";
    Files.Files["Resources/values.de.xml"] = R"(<resources><string name="HI">Hallo</string></resources>)";

    struct Case {
        const char* name;
        const char* locale;
        std::optional<std::string> json;          // none: the list is missing
        std::map<std::string, std::string> fonts; // path -> bytes; "" is a damaged (empty) file
        const char* hello;                        // empty: the start fails
        std::string usedPath;
        std::vector<std::string> named; // each in exactly one warning
    };
    const std::vector<Case> cases = {
        {"a damaged default font and the system's copy",
         "de_DE.UTF-8",
         list,
         {{"Content/fonts/DejaVuSans.ttf", ""}, {systemLatin, "system f"}},
         "Hallo",
         systemLatin,
         {"Content/fonts/DejaVuSans.ttf"}},
        {"a damaged user copy before the system's",
         "ja_JP.UTF-8",
         list,
         {{"Content/fonts/DejaVuSans.ttf", "f"}, {userCjk, ""}, {systemCjk, "system cjk"}},
         "こんにちは",
         systemCjk,
         {userCjk}},
        {"every copy of the language's font damaged",
         "ja_JP.UTF-8",
         list,
         {{"Content/fonts/DejaVuSans.ttf", "f"}, {userCjk, ""}, {systemCjk, ""}},
         "Hello",
         "Content/fonts/DejaVuSans.ttf",
         {userCjk, systemCjk}},
        {"a list that is not JSON, Japanese",
         "ja_JP.UTF-8",
         std::string("{\"default\": {"),
         {{"Content/fonts/DejaVuSans.ttf", "f"}, {systemCjk, "system cjk"}},
         "Hello",
         "Content/fonts/DejaVuSans.ttf",
         {"Content/fonts/fonts.json"}},
        {"a missing list, German",
         "de_DE.UTF-8",
         std::nullopt,
         {{"Content/fonts/DejaVuSans.ttf", "f"}},
         "Hallo",
         "Content/fonts/DejaVuSans.ttf",
         {"Content/fonts/fonts.json"}},
        // A default entry naming a font that is nowhere: the content's DejaVu Sans stands in, and
        // a language that needs other letters shows the default texts.
        {"a missing default font, German",
         "de_DE.UTF-8",
         std::string(R"({"default": {"file": "gone.ttf"}, "ja": {"file": "cjk.ttc", "face": 1}})"),
         {{"Content/fonts/DejaVuSans.ttf", "f"}},
         "Hallo",
         "Content/fonts/DejaVuSans.ttf",
         {"Content/fonts/gone.ttf"}},
        {"a missing default font, Japanese without an entry of its own",
         "ja_JP.UTF-8",
         std::string(R"({"default": {"file": "gone.ttf"}})"),
         {{"Content/fonts/DejaVuSans.ttf", "f"}, {systemCjk, "system cjk"}},
         "Hello",
         "Content/fonts/DejaVuSans.ttf",
         {"Content/fonts/gone.ttf"}},
        {"no usable default font",
         "de_DE.UTF-8",
         list,
         {{"Content/fonts/DejaVuSans.ttf", ""}, {systemLatin, ""}},
         "",
         "",
         {"Content/fonts/DejaVuSans.ttf", systemLatin}},
    };
    const std::shared_ptr<tarvel2d::ILoggerFactory> before = tarvel2d::Log::Factory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        FontFoldersScope folders(root);
        Files.Files.erase("Content/fonts/fonts.json");
        Files.Files.erase("Content/fonts/DejaVuSans.ttf");
        if (c.json) {
            Files.Files["Content/fonts/fonts.json"] = *c.json;
        }
        for (const auto& [path, bytes] : c.fonts) {
            Files.Files[path] = bytes;
            if (path.front() == '/') { // the desktop's folders are searched on disk
                fs::create_directories(fs::path(path).parent_path());
                std::ofstream(path) << bytes;
            }
        }
        auto logs = std::make_shared<KeptWarnings>();
        tarvel2d::Log::SetFactory(logs);
        LanguageScope scope(c.locale);
        Messages::Reset(&Files);
        std::string failure;
        try {
            LumbrixLabelUtil::LoadFonts(*Game);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        tarvel2d::Log::SetFactory(before);
        std::string warnings;
        for (const std::string& line : logs->Warnings()) {
            warnings += line + "\n";
        }
        if (*c.hello == '\0') {
            EXPECT_FALSE(failure.empty()) << warnings;
            // The one line the start ends with names every file tried; nothing claimed a fallback first.
            for (const std::string& name : c.named) {
                EXPECT_NE(failure.find(name), std::string::npos) << name << " in " << failure;
            }
            EXPECT_EQ(warnings.find("default texts"), std::string::npos) << warnings;
            continue;
        }
        if (!failure.empty()) {
            ADD_FAILURE() << failure;
            continue;
        }
        EXPECT_EQ(Messages::Localize("HI"), c.hello);
        EXPECT_EQ(Game->Fonts().FontPath(), c.usedPath);
        for (const std::string& name : c.named) {
            int naming = 0;
            for (const std::string& line : logs->Warnings()) {
                naming += line.find(name) != std::string::npos ? 1 : 0;
            }
            EXPECT_EQ(naming, 1) << name << " in:\n" << warnings;
        }
        if (c.named.empty()) {
            EXPECT_TRUE(warnings.empty()) << warnings;
        }
    }
    fs::remove_all(root);
}

} // namespace
} // namespace lumbrix::test::texts
