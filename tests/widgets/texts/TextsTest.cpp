/*
 * Tests the game's texts: string lookup and its fallbacks, placeholder formatting, how the locale
 * picks a language and font and what that logs, label scale per language group, long texts limited
 * to the screen, counting progress labels, and the consistency of the string tables in the
 * sources. Fixture tests install a KeptLogs as the log factory, set the locale with LanguageScope,
 * call Messages::Reset(&Files) so tables are read again, then LumbrixLabelUtil::LoadFonts, and
 * restore the previous factory at the end. The StringTables tests read the real tables through
 * SourceTables and compare formats with Placeholders.
 */
#include "engine/content/RequiredContentException.h"
#include "config/LumbrixConfig.h"
#include "engine/text/FontRegistry.h"
#include "engine/text/FontUnavailableException.h"
#include "engine/text/LocalizationBundle.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"
#include "tests/support/ProgramCopy.h"
#include "tests/widgets/texts/TextsFixture.h"
#include "widgets/text/Languages.h"
#include "widgets/text/ProgressLabel.h"
#include "widgets/text/TextFormat.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace lumbrix::test::texts {
namespace {

// Keeps the entries written while it is installed.
class KeptLogs : public tarvel2d::ILoggerFactory {
public:
    // Every entry written while installed, in order; IsEnabled accepts every level, so nothing is
    // dropped before Write.
    std::vector<tarvel2d::LogEntry> Entries;
    bool IsEnabled(const std::string&, tarvel2d::LogLevel) const override { return true; }
    void Write(const tarvel2d::LogEntry& entry) override { Entries.push_back(entry); }
    // Messages at Warning level or above; tests count these to show that a fallback warned once or
    // not at all.
    std::vector<std::string> Problems() const {
        std::vector<std::string> problems;
        for (const auto& entry : Entries) {
            if (entry.Level >= tarvel2d::LogLevel::Warning)
                problems.push_back(entry.Message);
        }
        return problems;
    }
    // Message of the first entry with this event name, or an empty string when none was written,
    // so a test can read a non-empty result as "was logged".
    std::string Of(const std::string& event) const {
        for (const auto& entry : Entries) {
            if (entry.Event.Name == event)
                return entry.Message;
        }
        return {};
    }
};

// A default table with a key for each lookup rule, and a German table that leaves EMPTY_HERE empty
// and translates only the two formats.
class Localize : public TextsTest {
protected:
    void SetUp() override {
        TextsTest::SetUp();
        Files.Files["Resources/values.xml"] = R"(<resources>
            <string name="TOTAL">Total: {0}</string>
            <string name="EMPTY_HERE">default text</string>
            <string name="BLANK">  </string>
            <string name="FOLDED">  A
      B

    C   </string>
            <string name="COMPLETE_TEXT_3">Perfect!</string>
            <string name="LEVEL">Level {0}-{1}</string>
            <string name="STARS_AND_SCORE">{0}/{1}  Score: {2}</string>
        </resources>)";
        Files.Files["Resources/values.de.xml"] = R"(<resources>
            <string name="EMPTY_HERE"></string>
            <string name="LEVEL">Level {0}-{1}</string>
            <string name="STARS_AND_SCORE">{0}/{1}  Punkte: {2}</string>
        </resources>)";
    }
};

TEST_F(Localize, FallsBackToTheDefaultTableAndToTheKeyAndFoldsWhiteSpace) {
    // German is current, so values.de.xml is asked first and values.xml after it.
    LanguageScope german("de_DE.UTF-8");
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"TOTAL", "Total: {0}"},      // only in the default table
        {"EMPTY_HERE", "EMPTY_HERE"}, // empty in the current table: the key, without asking the default
        {"BLANK", ""},                // white space only is a text, trimmed after the lookup
        {"MISSING", "MISSING"},       // in neither table
        {"plain words", "plain words"},
        {"", ""},
        {"FOLDED", "A\nB\nC"},
        {"COMPLETE_TEXT_3", "Perfect!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Messages::Localize(c.key), c.text) << c.key;
    }
    // CompleteText(3) looks up COMPLETE_TEXT_3; COMPLETE_TEXT_0 is in no table, so its key comes
    // back as the text.
    EXPECT_EQ(Messages::CompleteText(3), "Perfect!");
    EXPECT_EQ(Messages::CompleteText(0), "COMPLETE_TEXT_0");
    // The German format is used: 3, 390 and 4500 fill {0}, {1} and {2} around "Punkte".
    EXPECT_EQ(Messages::StarsAndScoreFormat().Apply({3, 390, 4500}), "3/390  Punkte: 4500");
    EXPECT_EQ(Messages::LevelFormat().Apply({2, 7}), "Level 2-7");
    // TotalText gives the default table's text unfilled, since German has no TOTAL; BEST_SCORE is
    // in neither table.
    EXPECT_EQ(Messages::TotalText(), "Total: {0}");
    EXPECT_EQ(Messages::BestScoreText(), "BEST_SCORE");
    EXPECT_EQ(Messages::CurrentBundle().Locale(), std::nullopt);
    EXPECT_EQ(Messages::DefaultBundle().Locale(), "");
}

// There is no values.fr.xml here, so both the texts and the formats come from the default table.
TEST_F(Localize, ALanguageWithoutATableUsesTheDefaultOne) {
    LanguageScope french("fr_FR.UTF-8");
    EXPECT_EQ(Messages::Localize("EMPTY_HERE"), "default text");
    EXPECT_EQ(Messages::StarsAndScoreFormat().Apply({0, 390, 0}), "0/390  Score: 0");
}

// A damaged table of the player's language costs that language only: one warning naming the file
// and what is wrong, then English, its font and its layouts. A damaged default table is the one
// the game cannot start without: its fault names the file, and nothing half-made is kept.
TEST_F(Localize, ADamagedTableOfTheLanguageShowsEnglishAndADamagedDefaultTableRefusesTheStart) {
    // The originals are kept because every case overwrites both tables.
    const std::string english = Files.Files["Resources/values.xml"];
    const std::string german = Files.Files["Resources/values.de.xml"];
    std::string withNul = german;
    // Puts a NUL after "Pu" inside "Punkte" and leaves the rest of the table well formed.
    withNul.insert(withNul.find("Punkte") + 2, 1, '\0');
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case damages[] = {
        {"cut short", german.substr(0, german.size() / 2)},
        {"not XML", "\x1f\x8b\x08 not a table"},
        {"a NUL byte", withNul},
        {"a string without a name", "<resources><string>no name</string></resources>"},
    };
    // The factory in place before the loop, put back once every case has run.
    const std::shared_ptr<tarvel2d::ILoggerFactory> before = tarvel2d::Log::Factory();
    for (const Case& damage : damages) {
        SCOPED_TRACE(damage.name);
        // A fresh log per case, so Problems() counts only this case's warnings.
        auto logs = std::make_shared<KeptLogs>();
        tarvel2d::Log::SetFactory(logs);
        {
            LanguageScope german("de_DE.UTF-8");
            Files.Files["Resources/values.xml"] = english;
            Files.Files["Resources/values.de.xml"] = damage.bytes;
            Messages::Reset(&Files);
            // A damaged language table must not stop the start; the German format then falls back
            // to the English "Score".
            ASSERT_NO_THROW(LumbrixLabelUtil::LoadFonts(*Game));
            EXPECT_EQ(Messages::StarsAndScoreFormat().Apply({0, 390, 0}), "0/390  Score: 0");
            EXPECT_EQ(Messages::Localize("EMPTY_HERE"), "default text");
            // An empty Language() is the default language, and IsUnsupported shows that German was
            // dropped.
            EXPECT_EQ(LumbrixLabelUtil::Language(), "");
            EXPECT_TRUE(LumbrixLabelUtil::IsUnsupported());
            EXPECT_NE(logs->Of("LanguageChosen").find("Language en (default texts)"), std::string::npos)
                << logs->Of("LanguageChosen");
            const std::vector<std::string> problems = logs->Problems();
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find("Resources/values.de.xml"), std::string::npos) << problems[0];
        }
        // The default table damaged: with or without a language of its own, the start is refused,
        // naming the file.
        for (const char* locale : {"de_DE.UTF-8", "C"}) {
            SCOPED_TRACE(locale);
            LanguageScope scope(locale);
            Files.Files["Resources/values.xml"] = damage.bytes;
            Files.Files["Resources/values.de.xml"] = german;
            Messages::Reset(&Files);
            try {
                LumbrixLabelUtil::LoadFonts(*Game);
                ADD_FAILURE() << "a damaged default table loaded";
            } catch (const RequiredContentException& error) {
                EXPECT_NE(std::string(error.what()).find("Resources/values.xml"), std::string::npos)
                    << error.what();
            }
            // After the failed start each lookup tries the table again and fails again, so no
            // empty table was kept in its place.
            EXPECT_THROW(Messages::Localize("TOTAL"), RequiredContentException);
            // Nothing half-made is kept: a mended table loads on the next use.
            Files.Files["Resources/values.xml"] = english;
            EXPECT_EQ(Messages::Localize("TOTAL"), "Total: {0}");
        }
    }
    tarvel2d::Log::SetFactory(before);
}

// Only a '{', decimal digits and a '}' naming a value that exists are replaced, and a doubled
// brace gives one brace. Anything else is copied as written: format specifiers, spaces, signs and
// a number too large for an int. "{00}" reads as 0.
TEST(TextFormat, NumberedPlaceholdersAndEverythingElseAsWritten) {
    struct Case {
        const char* format;
        const char* filled; // with the values "A" and "B"
    };
    const Case cases[] = {
        {"Level {0}-{1}", "Level A-B"},
        {"{1}{0}{1}", "BAB"},
        {"{{0}} is {0}", "{0} is A"},
        {"}} {{", "} {"},
        {"{2} stays", "{2} stays"},
        {"{", "{"},
        {"}", "}"},
        {"{0", "{0"},
        {"{x}", "{x}"},
        {"{0:N0}", "{0:N0}"},
        {"{ 0}", "{ 0}"},
        {"{0,5}", "{0,5}"},
        {"{-1}", "{-1}"},
        {"{99999999999999999999}", "{99999999999999999999}"},
        {"{00}", "A"},
        {"%s %n %d", "%s %n %d"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFormat(c.format).Apply(std::vector<std::string>{"A", "B"}), c.filled) << c.format;
    }
    // Integer values are written in decimal, a negative one with its sign.
    EXPECT_EQ(TextFormat("{0}/{1}  Score: {2}").Apply({12, 390, -5}), "12/390  Score: -5");
}

// The language's font entry is loaded and logged with the language; a font the system lacks costs
// the language only: the run goes on with the default font, texts and layouts, and says why.
TEST_F(TextsTest, TheLanguagesFontIsLoggedAndAMissingOneFallsBackToTheDefaultLanguage) {
    // The ko entry names a font that is not among the in-memory files.
    Files.Files["Content/fonts/fonts.json"] = R"({"default": {"file": "f.ttf"},
        "ja": {"file": "cjk.ttc", "face": 1}, "ko": {"file": "lumbrix-test-absent-font.ttc"}})";
    Files.Files["Content/fonts/cjk.ttc"] = "cjk";
    Files.Files["Resources/values.xml"] = R"(<resources><string name="HI">Hello</string></resources>)";
    Files.Files["Resources/values.ja.xml"] =
        R"(<resources><string name="HI">こんにちは</string></resources>)";
    Files.Files["Resources/values.ko.xml"] =
        R"(<resources><string name="HI">안녕하세요</string></resources>)";
    struct Case {
        const char* locale;
        const char* language; // after loading
        const char* font;
        int face;
        const char* hello;
        const char* logged;
        bool warned;
    };
    // ja loads its own entry with face 1. ko's font fails, so Korean falls back to English with
    // the default entry and a warning. C asks for no language and warns of nothing.
    const Case cases[] = {
        {"ja_JP.UTF-8", "ja", "cjk.ttc", 1, "こんにちは",
         "Language ja (Asian texts): font cjk.ttc, face 1, entry ja", false},
        {"ko_KR.UTF-8", "", "f.ttf", 0, "Hello",
         "Language en (default texts): font f.ttf, face 0, entry default", true},
        {"C", "", "f.ttf", 0, "Hello", "Language en (default texts): font f.ttf, face 0, entry default",
         false},
    };
    const std::shared_ptr<tarvel2d::ILoggerFactory> before = tarvel2d::Log::Factory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // A fresh log per locale, so Of finds this case's events and not an earlier one's.
        auto logs = std::make_shared<KeptLogs>();
        tarvel2d::Log::SetFactory(logs);
        LanguageScope scope(c.locale);
        Messages::Reset(&Files);
        LumbrixLabelUtil::LoadFonts(*Game);
        EXPECT_EQ(LumbrixLabelUtil::Language(), c.language);
        EXPECT_EQ(Game->Fonts().FontFile(), c.font);
        EXPECT_EQ(Game->Fonts().FaceIndex(), c.face);
        EXPECT_EQ(Messages::Localize("HI"), c.hello);
        EXPECT_NE(logs->Of("LanguageChosen").find(c.logged), std::string::npos) << logs->Of("LanguageChosen");
        // The LanguageFontFailed warning must name the missing file and the entry it came from.
        const std::string warning = logs->Of("LanguageFontFailed");
        EXPECT_EQ(!warning.empty(), c.warned) << warning;
        if (c.warned) {
            EXPECT_NE(warning.find("lumbrix-test-absent-font.ttc"), std::string::npos) << warning;
            EXPECT_NE(warning.find("entry \"ko\""), std::string::npos) << warning;
        }
    }
    tarvel2d::Log::SetFactory(before);
    // Without a language, and with no copy of the stand-in either (the files are all in memory), the
    // default entry's fault is the start's own.
    Files.Files["Content/fonts/fonts.json"] = R"({"default": {"file": "lumbrix-test-absent-font.ttc"}})";
    LanguageScope none("C");
    EXPECT_THROW(LumbrixLabelUtil::LoadFonts(*Game), tarvel2d::FontUnavailableException);
}

// The scale per group, as the cases give it: 0.98 for ja, 1.19 for zh and de, and 1.4 for every
// locale that ends up unsupported (en_US, kok_IN, C, x).
TEST_F(TextsTest, LabelScaleFollowsTheLanguageGroup) {
    struct Case {
        const char* locale;
        const char* language;
        bool asian, cjk, supported;
        float scaled;
    };
    const Case cases[] = {
        {"ja_JP.UTF-8", "ja", true, true, true, 0.98f},
        {"zh_CN.UTF-8", "zh", false, true, true, 1.19f},
        {"de_DE.UTF-8", "de", false, false, true, 1.19f},
        {"en_US.UTF-8", "", false, false, false, 1.4f},
        {"kok_IN.UTF-8", "", false, false, false, 1.4f},
        {"C", "", false, false, false, 1.4f},
        {"x", "", false, false, false, 1.4f},
    };
    // Padded, so a Text() of "Hello" shows that the label trims the looked-up text.
    Files.Files["Resources/values.xml"] = R"(<resources><string name="HI">  Hello  </string></resources>)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        LanguageScope scope(c.locale);
        EXPECT_EQ(LumbrixLabelUtil::Language(), c.language);
        EXPECT_EQ(LumbrixLabelUtil::IsAsian(), c.asian);
        EXPECT_EQ(LumbrixLabelUtil::IsCjk(), c.cjk);
        EXPECT_EQ(LumbrixLabelUtil::IsSupported(), c.supported);
        EXPECT_EQ(LumbrixLabelUtil::IsUnsupported(), !c.supported);
        // With true the group's scale is applied; with false the label keeps 1.4 whatever the
        // language.
        auto scaled = LumbrixLabelUtil::CreateLabel(20, "HI", true);
        EXPECT_FLOAT_EQ(scaled->Scale(), c.scaled);
        EXPECT_FLOAT_EQ(LumbrixLabelUtil::CreateLabel(20, "HI", false)->Scale(), 1.4f);
        EXPECT_EQ(scaled->Text(), "Hello");
        EXPECT_EQ(scaled->Alignment(), TextAlign::Center);
        EXPECT_EQ(scaled->Anchor(), Vector2(0.5f, 0.5f));
        EXPECT_EQ(scaled->PendingAnchorY(), 0.5f);
        EXPECT_TRUE(scaled->SizeFromText());
        // "no key here" is in no table, so the label shows it unchanged.
        auto multiline = LumbrixLabelUtil::CreateMultilineLabel(20, "no key here");
        EXPECT_FLOAT_EQ(multiline->Scale(), c.scaled);
        EXPECT_EQ(multiline->LineSpacing(), -6.0f);
        EXPECT_EQ(multiline->Text(), "no key here");
        // A label made elsewhere keeps its own scale as a factor.
        LumbrixLabel other(10);
        other.SetScale(2.0f);
        // ProcessLabel multiplies the label's own scale; for de that is 2.0 x 1.19 = 2.38.
        LumbrixLabelUtil::ProcessLabel(other, true);
        EXPECT_FLOAT_EQ(other.Scale(), 2.0f * c.scaled);
    }
}

// The language shown is the locale's when the game has texts for it, else English, and the log
// names the one shown: a three-letter code is a language of its own, not the two-letter one it
// begins with (Konkani is not Korean, North Frisian not French).
TEST_F(TextsTest, TheLanguageShownIsTheLocalesWhenItHasTextsElseEnglish) {
    Files.Files["Resources/values.xml"] = R"(<resources><string name="HI">Hello</string></resources>)";
    Files.Files["Resources/values.de.xml"] = R"(<resources><string name="HI">Hallo</string></resources>)";
    Files.Files["Resources/values.fr.xml"] = R"(<resources><string name="HI">Bonjour</string></resources>)";
    Files.Files["Resources/values.ko.xml"] = R"(<resources><string name="HI">안녕하세요</string></resources>)";
    // kok has a table file but is not a listed language, as the list test checks; reading only its
    // first two letters would give ko.
    Files.Files["Resources/values.kok.xml"] = R"(<resources><string name="HI">Konkani?</string></resources>)";
    struct Case {
        const char* locale;
        const char* language; // Language()
        const char* hello;
        const char* logged;
        const char* without; // the language asked for that has no texts, named in the log
    };
    // pt_BR asks for pt, which has no table, and the log names it. en_GB, C and POSIX reach
    // English without that event, since English is the default.
    const Case cases[] = {
        {"de_DE.UTF-8", "de", "Hallo", "Language de (supported texts)", nullptr},
        {"kok_IN.UTF-8", "", "Hello", "Language en (default texts)", "kok"},
        {"frr_DE", "", "Hello", "Language en (default texts)", "frr"},
        {"ko_KR.UTF-8", "ko", "안녕하세요", "Language ko (Asian texts)", nullptr},
        {"fr_FR", "fr", "Bonjour", "Language fr (supported texts)", nullptr},
        {"pt_BR", "", "Hello", "Language en (default texts)", "pt"},
        {"en_GB.UTF-8", "", "Hello", "Language en (default texts)", nullptr},
        {"C", "", "Hello", "Language en (default texts)", nullptr},
        {"POSIX", "", "Hello", "Language en (default texts)", nullptr},
    };
    const std::shared_ptr<tarvel2d::ILoggerFactory> before = tarvel2d::Log::Factory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        auto logs = std::make_shared<KeptLogs>();
        tarvel2d::Log::SetFactory(logs);
        LanguageScope scope(c.locale);
        Messages::Reset(&Files);
        LumbrixLabelUtil::LoadFonts(*Game);
        EXPECT_EQ(LumbrixLabelUtil::Language(), c.language);
        EXPECT_EQ(Messages::Localize("HI"), c.hello);
        EXPECT_NE(logs->Of("LanguageChosen").find(c.logged), std::string::npos) << logs->Of("LanguageChosen");
        // LanguageWithoutTexts must name the code as "language <code>," and say that English is
        // shown instead.
        const std::string without = logs->Of("LanguageWithoutTexts");
        if (c.without != nullptr) {
            EXPECT_NE(without.find(std::string("language ") + c.without + ","), std::string::npos) << without;
            EXPECT_NE(without.find("English"), std::string::npos) << without;
        } else {
            EXPECT_EQ(without, "");
        }
        // Falling back for want of a table is not a problem: no warning at all.
        EXPECT_TRUE(logs->Problems().empty());
    }
    tarvel2d::Log::SetFactory(before);
}

// The one list of languages (tools/contentgen/text/languages.txt, read by the build): English, the
// default, first; every other language with a table of its own beside it; every entry of the font
// list names one of them.
TEST(StringTables, TheListOfLanguagesNamesEachTableAndFontEntry) {
    // All()[0] is the default, English, which has no table of its own; the loop below checks the
    // rest from index 1.
    const std::vector<Languages::Language>& all = Languages::All();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(Languages::Default().Code, "en");
    EXPECT_EQ(Languages::Default().TextGroup, Languages::Group::Default);
    EXPECT_EQ(Languages::Find("en"), nullptr) << "the default language has no table of its own";
    EXPECT_EQ(Languages::Find("kok"), nullptr);
    EXPECT_EQ(Languages::Find(""), nullptr);
    const std::filesystem::path sources = std::filesystem::path(LUMBRIX_SOURCE_DIR) / "tools/contentgen/text";
    std::set<std::string> codes;
    for (std::size_t i = 1; i < all.size(); ++i) {
        const Languages::Language& language = all[i];
        SCOPED_TRACE(language.Code);
        // insert returns false for a code already seen, so a duplicate entry fails here.
        EXPECT_TRUE(codes.insert(language.Code).second) << "listed twice";
        ASSERT_NE(Languages::Find(language.Code), nullptr);
        EXPECT_EQ(Languages::Find(language.Code)->Name, language.Name);
        EXPECT_NE(language.TextGroup, Languages::Group::Default);
        EXPECT_TRUE(std::filesystem::exists(sources / ("values." + language.Code + ".xml")));
    }
    // Each table in the folder is a listed language's.
    for (const auto& entry : std::filesystem::directory_iterator(sources)) {
        const std::string name = entry.path().filename().string();
        // rfind at 0 is a starts-with test. For "values.de.xml", 13 characters long, substr(7, 13
        // - 11) gives "de": 7 skips "values." and 11 counts "values." together with ".xml".
        if (name.rfind("values.", 0) == 0 && name != "values.xml") {
            EXPECT_TRUE(codes.count(name.substr(7, name.size() - 11))) << name << " is not a listed language's";
        }
    }
    // Each key of the font list in the sources must be "default" or a listed code.
    const nlohmann::json fonts = nlohmann::json::parse(lumbrix::test::ReadAll(sources / "fonts.json"));
    for (const auto& [key, entry] : fonts.items()) {
        EXPECT_TRUE(key == "default" || codes.count(key)) << "fonts.json: the entry \"" << key << "\"";
    }
}

// A table's text longer than the screen, as a translator's slip may make it: the screens' labels
// lay out and draw only what the screen holds, at their own scale.
TEST_F(TextsTest, ALabelOfTheTablesShowsNoMoreThanTheScreenHolds) {
    // Two texts of at least 1 MiB (1 << 20 bytes): one line of repeated words, and many short
    // lines.
    std::string oneLine, lines;
    while (oneLine.size() < (1u << 20)) {
        oneLine += "Spring Valley ";
        lines += "Spring Valley\n";
    }
    Files.Files["Resources/values.xml"] = "<resources><string name=\"ONE\">" + oneLine +
                                          "</string><string name=\"MANY\">" + lines + "</string></resources>";
    Messages::Reset(&Files);
    // One update before any label is made, since the labels are added to the root.
    Game->Update(0.0f);
    ASSERT_NE(Game->Root(), nullptr);
    const Vector2 screen = LumbrixConfig::RootSize();
    for (const char* key : {"ONE", "MANY"}) {
        SCOPED_TRACE(key);
        auto label = LumbrixLabelUtil::CreateMultilineLabel(20, key);
        // The label's place box, times its scale, is the whole root size.
        EXPECT_NEAR(label->Place().X * label->Scale(), screen.X, 0.01f);
        EXPECT_NEAR(label->Place().Y * label->Scale(), screen.Y, 0.01f);
        Game->Root()->AddChild(label);
        Game->Update(1.0f / 60.0f);
        // Cleared so that CallsOf counts only the text drawn by this Draw.
        Renderer.Clear();
        Game->Draw();
        EXPECT_LE(label->MeasuredSize().X * label->Scale(), screen.X + 0.01f);
        EXPECT_LE(label->MeasuredSize().Y * label->Scale(), screen.Y + 0.01f);
        // Bytes of all DrawText calls; the words are ASCII, so bytes equal code points.
        std::size_t drawn = 0;
        for (const RecordedCall& call : Renderer.CallsOf(RecordedKind::DrawText))
            drawn += call.Text.size();
        // The fake face's code points are half an em wide: no more than a screen full of them.
        const float ems = screen.X * screen.Y /
                          (label->Scale() * label->Scale() * label->EmSize() *
                           (label->LineHeight() + label->LineSpacing()));
        EXPECT_LE(drawn, static_cast<std::size_t>(ems * 2.0f) + 64u);
        EXPECT_GT(drawn, 0u);
        label->RemoveFromParent();
    }
}

TEST_F(TextsTest, AProgressLabelCountsUpOneStepPerFrame) {
    // 1500 over 30 steps is 50 a step. Frame 0 shows 0, frame k shows 50 x k, frame 30 reaches
    // 1500 and later frames stay there.
    ProgressLabel label(18);
    label.SetFormat("Total: {0}");
    label.SetTarget(1500);
    label.SetSteps(30);
    std::vector<std::string> shown;
    for (int frame = 0; frame < 33; ++frame) {
        label.Update(1.0f / 30.0f);
        shown.push_back(label.Text());
    }
    EXPECT_EQ(shown[0], "Total: 0");
    EXPECT_EQ(shown[1], "Total: 50");
    EXPECT_EQ(shown[2], "Total: 100");
    EXPECT_EQ(shown[29], "Total: 1450");
    EXPECT_EQ(shown[30], "Total: 1500") << "the target on frame 31";
    EXPECT_EQ(shown[32], "Total: 1500");
    // Truncated toward zero, also below zero.
    label.SetTarget(-10);
    label.SetSteps(3);
    label.SetStep(1);
    EXPECT_EQ(label.CurrentValue(), -3);
    // Zero steps is raised to one.
    label.SetSteps(0);
    EXPECT_EQ(label.Steps(), 1);
}

// The languages the game names as its own, each with a table "values.<code>.xml".
std::vector<std::string> TableLanguages() {
    // Every code listed after the default, which has no table of its own.
    std::vector<std::string> codes;
    for (std::size_t i = 1; i < Languages::All().size(); ++i)
        codes.push_back(Languages::All()[i].Code);
    return codes;
}

// The default table and every language's, from the sources the build copies beside the program.
MemoryFiles SourceTables() {
    MemoryFiles files;
    std::vector<std::string> names = {"values.xml"};
    for (const std::string& language : TableLanguages())
        names.push_back("values." + language + ".xml");
    for (const std::string& name : names) {
        // Each table is read from tools/contentgen/text and stored under Resources/, the path the
        // game's lookups use.
        files.Files["Resources/" + name] =
            lumbrix::test::ReadAll(std::string(LUMBRIX_SOURCE_DIR) + "/tools/contentgen/text/" + name);
    }
    return files;
}

// The numbered placeholders of a format, sorted ("{1} {0} {1}" gives 0 1 1), and the braces that
// are none.
std::pair<std::vector<int>, int> Placeholders(const std::string& text) {
    std::vector<int> numbers;
    int stray = 0;
    // Only braces matter. A '{' followed by digits and then '}' is a placeholder, and any other
    // brace counts as stray: "{0 }" gives no number and two strays, against [0] and none for
    // "{0}".
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '{' && text[at] != '}')
            continue;
        std::size_t end = at + 1;
        while (text[at] == '{' && end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        if (text[at] == '{' && end > at + 1 && end < text.size() && text[end] == '}') {
            numbers.push_back(std::stoi(text.substr(at + 1, end - at - 1)));
            // Moves to the closing brace, so it is not also counted as stray.
            at = end;
        } else {
            ++stray;
        }
    }
    // Sorted, so order does not matter: "{1} und {0}" and "{0} and {1}" both give 0 1.
    std::sort(numbers.begin(), numbers.end());
    return {numbers, stray};
}

// Each language's table has a text of its own for every key of the default table, no key the
// default lacks, the same placeholders in every format, the names kept, and chapter names of two
// lines.
TEST(StringTables, EveryLanguageHasEveryKeyWithItsPlaceholdersAndNames) {
    MemoryFiles files = SourceTables();
    const tarvel2d::LocalizationBundle english("values", std::string(), files);
    // More than 60 keys, so an empty default table cannot let the loop below pass with nothing to
    // compare.
    ASSERT_GT(english.Strings().size(), 60u);
    for (const std::string& language : TableLanguages()) {
        SCOPED_TRACE(language);
        const tarvel2d::LocalizationBundle own("values", language, files);
        // A table that loads as its language reports that code; the test takes anything else as a
        // damaged file.
        EXPECT_EQ(own.TableLanguage(), language) << "the table is damaged";
        for (const auto& [key, text] : english.Strings()) {
            const std::optional<std::string> mine = own.GetString(key);
            // Tidied first, so a text of white space only counts as missing.
            if (!mine || Messages::Tidy(*mine).empty()) {
                ADD_FAILURE() << key << " has no text";
                continue;
            }
            EXPECT_EQ(Placeholders(*mine), Placeholders(text)) << key << ": \"" << *mine << "\"";
            for (const char* name : {"Lumbrix", "Tarvel2D", "Box2D"}) {
                if (text.find(name) != std::string::npos) {
                    EXPECT_NE(mine->find(name), std::string::npos) << key << " drops the name " << name;
                }
            }
            // Chapter titles must tidy to exactly one newline, that is two lines.
            if (key.rfind("CHAPTER", 0) == 0) {
                const std::string title = Messages::Tidy(*mine);
                EXPECT_EQ(std::count(title.begin(), title.end(), '\n'), 1) << key << ": \"" << title << "\"";
            }
        }
        // The reverse check: a language table holds no key that the default table lacks.
        for (const auto& [key, text] : own.Strings())
            EXPECT_TRUE(english.GetString(key).has_value()) << key << " is not a key of the default table";
    }
    // The check itself sees a lost or an added placeholder and a broken brace.
    EXPECT_NE(Placeholders("{0}/{1}  Score: {2}"), Placeholders("{0}/{1}  Score:"));
    EXPECT_NE(Placeholders("Level {0}-{1}"), Placeholders("Level {0}-{1}-{1}"));
    EXPECT_NE(Placeholders("Total: {0}"), Placeholders("Total: {0 }"));
    EXPECT_EQ(Placeholders("{1} und {0}"), Placeholders("{0} and {1}"));
}

// The string tables the build copies beside the program.
TEST(StringTables, EveryKeyTheScreensNameIsThereInEveryLanguage) {
    MemoryFiles files = SourceTables();
    // Keys the screens look up directly; COMPLETE_TEXT_0 to 3 and CHAPTER1 to 7 are added below.
    std::vector<std::string> keys = {
        "LEVEL",          "BEST_SCORE",      "STARS_AND_SCORE", "ENERGY_BONUS",
        "TIME_BONUS",     "TOTAL",           "IMPROVED_RESULT", "COMPLETE_MORE_CHAPTERS",
        "USE_HEADPHONES", "INTRO_DIRECTED",  "INTRO_GRAPHICS",  "INTRO_MUSIC",
        "RECORD_BADGE",   "ALDO_FENN",       "INSPIRED_BY",
        "YOU_DID_IT",     "YOU_TRIED_HARD",  "CREDITS",         "GRAPHIC_ARTISTS",
        "RUNE_VASKET",    "ELMAR_PODRAW",    "COMPOSER",        "SFX_BY",
        "OSKA_BRENNEL",   "PRODUCER",        "LUD_MARROWAY",    "IDEA",
        "NILSO_ODERANT",  "EVERYTHING_ELSE", "TAVO_KREL",       "STARS"};
    for (int i = 0; i <= 3; ++i) {
        keys.push_back("COMPLETE_TEXT_" + std::to_string(i));
    }
    for (int i = 1; i <= 7; ++i) {
        keys.push_back("CHAPTER" + std::to_string(i));
    }
    struct Expected {
        const char* locale;
        const char *best, *stars, *energy, *time, *total, *level;
    };
    // Expected texts per locale, filled with 7 for single values, with 1, 390 and 2 for stars and
    // score, and with 1 and 2 for the level.
    const Expected languages[] = {
        {"C", "Best score: 7", "1/390  Score: 2", "Energy bonus: 7", "Time bonus: 7", "Total: 7",
         "Level 1-2"},
        {"de_DE.UTF-8", "Bestwert: 7", "1/390  Punkte: 2", "Energiebonus: 7", "Zeitbonus: 7", "Gesamt: 7",
         "Level 1-2"},
        {"ru_RU.UTF-8", "Рекорд: 7", "1/390  Очки: 2", "Бонус за энергию: 7", "Бонус за время: 7", "Итого: 7",
         "Уровень 1-2"},
        {"ja_JP.UTF-8", "ベストスコア：7", "1/390  スコア：2", "エネルギーボーナス：7", "タイムボーナス：7",
         "合計：7", "レベル 1-2"},
    };
    for (const Expected& language : languages) {
        SCOPED_TRACE(language.locale);
        LanguageScope scope(language.locale);
        Messages::Reset(&files);
        for (const std::string& key : keys) {
            // CurrentBundle is asked, not Localize, so the default table's fallback cannot hide a
            // key missing from a language table.
            const std::optional<std::string> own = Messages::CurrentBundle().GetString(key);
            EXPECT_TRUE(own && !own->empty()) << key << " is missing";
        }
        for (int i = 1; i <= 7; ++i) {
            const std::string title = Messages::Localize("CHAPTER" + std::to_string(i));
            EXPECT_EQ(std::count(title.begin(), title.end(), '\n'), 1) << title;
        }
        EXPECT_EQ(TextFormat(Messages::BestScoreText()).Apply({7}), language.best);
        EXPECT_EQ(Messages::StarsAndScoreFormat().Apply({1, 390, 2}), language.stars);
        EXPECT_EQ(TextFormat(Messages::EnergyBonusText()).Apply({7}), language.energy);
        EXPECT_EQ(TextFormat(Messages::TimeBonusText()).Apply({7}), language.time);
        EXPECT_EQ(TextFormat(Messages::TotalText()).Apply({7}), language.total);
        EXPECT_EQ(Messages::LevelFormat().Apply({1, 2}), language.level);
    }
    // Messages lets go of the local files before they are destroyed.
    Messages::Reset();
}

// A hint names its text by key; a key missing from a table would show the bare key to the player.
TEST(StringTables, EveryHintTextOfTheLevelsIsThereInEveryLanguage) {
    MemoryFiles files = SourceTables();
    std::map<std::string, std::string> keys; // key -> a level naming it
    // Scans each level's XML as plain text for <textData tags and collects the value of their text
    // attribute.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(LUMBRIX_SOURCE_DIR) + "/tools/levels")) {
        if (entry.path().extension() != ".xml")
            continue;
        const std::string source = lumbrix::test::ReadAll(entry.path().string());
        for (std::size_t at = source.find("<textData "); at != std::string::npos;
             at = source.find("<textData ", at + 1)) {
            const std::size_t end = source.find('>', at);
            const std::size_t key = source.find(" text=\"", at);
            // An attribute past the tag's '>' belongs to a later element, so this tag is skipped.
            if (key == std::string::npos || key > end)
                continue;
            // 7 skips the space, "text", '=' and the opening quote of ' text="'.
            const std::size_t from = key + 7;
            // emplace keeps the first level that names a key; that level is used only in the
            // failure message.
            keys.emplace(source.substr(from, source.find('"', from) - from), entry.path().filename().string());
        }
    }
    ASSERT_GE(keys.size(), 10u) << "the levels' hint texts were not found";
    // "C" for the default, plus "<code>.UTF-8" for each table language, e.g. "de.UTF-8".
    std::vector<std::string> locales = {"C"};
    for (const std::string& language : TableLanguages())
        locales.push_back(language + ".UTF-8");
    for (const std::string& locale : locales) {
        SCOPED_TRACE(locale);
        LanguageScope scope(locale.c_str());
        Messages::Reset(&files);
        for (const auto& [key, level] : keys) {
            const std::optional<std::string> own = Messages::CurrentBundle().GetString(key);
            EXPECT_TRUE(own && !own->empty()) << key << " of " << level << " is missing";
        }
    }
    Messages::Reset();
}

// A preposition followed by an article that the language contracts into one word: a text made of two
// pieces reads so ("Grafica di il team", "Gráficos de el equipo"). No text of a table has one. ("su il"
// is left out: "tira su il terreno" is right, "su" an adverb there.)
TEST(StringTables, NoTextLeavesAPrepositionAndAnArticleTheLanguageContracts) {
    MemoryFiles files = SourceTables();
    struct Contraction {
        const char* Language;
        const char* Apart;
        const char* Together;
    };
    // Each entry gives the language, the two words apart with a trailing space, and the word they
    // contract into.
    const Contraction contractions[] = {
        {"it", "di il ", "del"},  {"it", "di lo ", "dello"}, {"it", "di i ", "dei"},  {"it", "a il ", "al"},
        {"it", "da il ", "dal"},  {"it", "in il ", "nel"},   {"es", "de el ", "del"},
        {"es", "a el ", "al"},    {"fr", "de le ", "du"},    {"fr", "de les ", "des"}, {"fr", "à le ", "au"},
        {"de", "von dem ", "vom"}, {"de", "in dem ", "im"},
    };
    for (const Contraction& contraction : contractions) {
        SCOPED_TRACE(contraction.Language);
        const tarvel2d::LocalizationBundle own("values", std::string(contraction.Language), files);
        for (const auto& [key, text] : own.Strings()) {
            // A leading space, and newlines turned into spaces, let a phrase at the start of a
            // text or of a line match " " + Apart.
            std::string lower = " " + Messages::Tidy(text);
            std::replace(lower.begin(), lower.end(), '\n', ' ');
            // Lower-cases ASCII bytes only; bytes of a UTF-8 sequence, such as those of "à", stay
            // as they are.
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c); });
            EXPECT_EQ(lower.find(std::string(" ") + contraction.Apart), std::string::npos)
                << key << ": \"" << text << "\" has \"" << contraction.Apart << "\" for \"" << contraction.Together
                << "\"";
        }
    }
}

} // namespace
} // namespace lumbrix::test::texts
