/*
 * Tests line composition, user-name redaction and the logging facade. LogEntryFormat::Compose
 * builds one line: round-trip time, bracketed level, category and message, optionally followed by
 * exception text. The composed line is redacted using the names from UserNames. The Log tests
 * install a RecordingFactory with Log::SetFactory, write through loggers from Log::For, and then
 * inspect the stored entries; each resets the factory to null afterwards.
 */
#include "engine/util/LogEntryFormat.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using tarvel2d::ILoggerFactory;
using tarvel2d::Log;
using tarvel2d::LogEntry;
using tarvel2d::LogEntryFormat;
using tarvel2d::LogLevel;

namespace {

// This is the marker Redact puts in place of each matched name.
const std::string R = "[redactedUsername]";

TEST(LogEntryFormatTest, ComposeWritesTimeLevelCategoryAndMessage) {
    std::string line = LogEntryFormat::Compose(LogLevel::Warning, "Lumbrix.Host", "Window focus True");
    std::regex shape(
        R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{7}[+-]\d{2}:\d{2} \[Warning\] Lumbrix\.Host Window focus True$)");
    EXPECT_TRUE(std::regex_match(line, shape)) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST(LogEntryFormatTest, ComposeNamesEveryLevel) {
    const std::vector<std::pair<LogLevel, std::string>> cases = {
        {LogLevel::Trace, "[Trace]"},
        {LogLevel::Debug, "[Debug]"},
        {LogLevel::Information, "[Information]"},
        {LogLevel::Warning, "[Warning]"},
        {LogLevel::Error, "[Error]"},
        {LogLevel::Critical, "[Critical]"},
    };
    for (const auto& [level, name] : cases) {
        std::string line = LogEntryFormat::Compose(level, "C", "m");
        EXPECT_NE(line.find(" " + name + " C m"), std::string::npos) << line;
    }
}

TEST(LogEntryFormatTest, ExceptionFollowsAfterExactlyOneLineFeed) {
    std::string line =
        LogEntryFormat::Compose(LogLevel::Error, "Lumbrix.Content", "Could not load texture a/b",
                                std::string("tarvel2d::IOException: gone"));
    size_t feed = line.find('\n');
    ASSERT_NE(feed, std::string::npos);
    // The message is 26 characters long, so stepping back 26 from the line feed lands on its first
    // character.
    EXPECT_EQ(line.substr(feed - 26), "Could not load texture a/b\ntarvel2d::IOException: gone");
    EXPECT_EQ(line.find('\n', feed + 1), std::string::npos);
}

TEST(LogEntryFormatTest, RoundTripTimeHasSevenFractionDigits) {
    using namespace std::chrono;
    // 1773476813 seconds is 53 seconds past a whole minute, and 589793200 ns written in 100 ns
    // units is .5897932.
    auto time = system_clock::time_point(seconds(1773476813)) + nanoseconds(589793200);
    std::string text = LogEntryFormat::FormatRoundTrip(time);
    EXPECT_NE(text.find(":53.5897932"), std::string::npos) << text;
}

TEST(LogEntryFormatTest, UserNameListForLongAccount) {
    auto names = LogEntryFormat::BuildUserNames("deskuser123", "/Users/deskuser123/");
    // A longer account name also yields its first six characters followed by a tilde.
    EXPECT_EQ(names, (std::vector<std::string>{"deskuser123", "deskus~"}));
}

TEST(LogEntryFormatTest, UserNameListSkipsShortAndBlankAndSortsLongestFirst) {
    // A two-letter name or one made only of spaces yields nothing. Otherwise the last folder of
    // the home path joins the account name.
    EXPECT_TRUE(LogEntryFormat::BuildUserNames("ab", "/home/ab").empty());
    EXPECT_TRUE(LogEntryFormat::BuildUserNames("   ", "").empty());
    EXPECT_EQ(LogEntryFormat::BuildUserNames("name", "/home/player1"),
              (std::vector<std::string>{"player1", "name"}));
    // Names that differ only in case collapse into one entry, keeping the account's spelling.
    EXPECT_EQ(LogEntryFormat::BuildUserNames("Player", "/home/player"), (std::vector<std::string>{"Player"}));
}

TEST(LogEntryFormatTest, RedactReplacesKnownNames) {
    const std::vector<std::string> desk = {"deskuser123", "deskus~"};
    const std::vector<std::string> pair = {"player1", "name"};
    const std::vector<std::string> tiny = LogEntryFormat::BuildUserNames("jo", "/home/jo");
    struct Case {
        std::vector<std::string> names;
        std::string text;
        std::string expected;
    };
    // Matching ignores case, so the short form matches inside C:/DESKUS~1 and leaves the 1 behind.
    // Names are applied one after another, so in the pair case the later name also matches inside
    // the marker left by the first.
    const std::vector<Case> cases = {
        {desk, "/Users/deskuser123/Lumbrix", "/Users/" + R + "/Lumbrix"},
        {desk, "DESKUSER123 logged", R + " logged"},
        {desk, "C:/DESKUS~1/x", "C:/" + R + "1/x"},
        {pair, "player1", "[redactedUser" + R + "]"},
        {tiny, "jo was here", "jo was here"},
        {desk, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogEntryFormat::Redact(c.text, c.names), c.expected) << c.text;
    }
}

TEST(LogEntryFormatTest, ComposeRedactsTheProcessUser) {
    const auto& names = LogEntryFormat::UserNames();
    // The process's names are the machine's (a folder may be called "home" or "C"), so the line is
    // made of the name alone, in the message and in the exception, and each stands redacted.
    const std::string name = names.empty() ? std::string("nobody-here") : names.front();
    // The category is empty and the same name serves as both message and exception. Every
    // occurrence in the line therefore comes from those two parts.
    const std::string line = LogEntryFormat::Compose(LogLevel::Information, "", name, name);
    if (names.empty()) {
        // With no names for this process nothing is redacted, and both copies appear as written.
        EXPECT_NE(line.find(name + "\n" + name), std::string::npos) << line;
        return;
    }
    EXPECT_EQ(line.find(name), std::string::npos) << line;
    EXPECT_NE(line.find(R + "\n" + R), std::string::npos) << line;
}

// Keeps every entry it is handed, and enables any category whose level is at least Minimum.
class RecordingFactory : public ILoggerFactory {
public:
    LogLevel Minimum = LogLevel::Trace;
    std::vector<LogEntry> Entries;
    bool IsEnabled(const std::string&, LogLevel level) const override { return level >= Minimum; }
    void Write(const LogEntry& entry) override { Entries.push_back(entry); }
};

TEST(LogFacadeTest, LoggerTakenBeforeReplacementKeepsOldFactory) {
    auto first = std::make_shared<RecordingFactory>();
    auto second = std::make_shared<RecordingFactory>();
    Log::SetFactory(first);
    auto early = Log::For("Lumbrix.Audio");
    // For binds a logger to the factory current at the call. Two loggers taken from the same
    // factory for the same category are SameAs.
    EXPECT_TRUE(early.SameAs(Log::For("Lumbrix.Audio")));
    Log::SetFactory(second);
    auto late = Log::For("Lumbrix.Audio");
    EXPECT_FALSE(late.SameAs(early));
    // The early logger still writes to the first factory after the swap. Once no factory is set,
    // the Error below is dropped.
    early.Info("A", "old {N}", 1);
    late.Info("B", "new {N}", 2);
    Log::SetFactory(nullptr);
    Log::For("Lumbrix.Audio").Error("C", "discarded");
    ASSERT_EQ(first->Entries.size(), 1u);
    EXPECT_EQ(first->Entries[0].Message, "old 1");
    ASSERT_EQ(second->Entries.size(), 1u);
    EXPECT_EQ(second->Entries[0].Message, "new 2");
}

TEST(LogFacadeTest, RendersNamedPlaceholdersAndTakesTheExceptionApart) {
    auto factory = std::make_shared<RecordingFactory>();
    factory->Minimum = LogLevel::Information;
    Log::SetFactory(factory);
    auto logger = Log::For("Lumbrix.Host");
    logger.Debug("Skipped", "below the minimum");
    logger.Info("Renderer", "Renderer {Renderer}, audio {AudioState}", "OpenGL", "off");
    // Placeholders are filled by position, not name: {Missing} takes 0.5, and {{x}} is written as
    // {x}. The trailing exception goes into the entry's Exception field as type and message, not
    // into the text.
    logger.Error({7, "Failed"}, "Could not load {File} {{x}} {Missing}", std::string("a.wav"), 0.5f,
                 tarvel2d::IOException("gone"));
    // Booleans render as False or True.
    logger.Warn("Flag", "Window focus {Active}", false);
    Log::SetFactory(nullptr);
    ASSERT_EQ(factory->Entries.size(), 3u);
    EXPECT_EQ(factory->Entries[0].Message, "Renderer OpenGL, audio off");
    EXPECT_FALSE(factory->Entries[0].Exception.has_value());
    EXPECT_EQ(factory->Entries[1].Message, "Could not load a.wav {x} 0.5");
    EXPECT_EQ(factory->Entries[1].Event.Id, 7);
    EXPECT_EQ(factory->Entries[1].Exception.value_or(""), "tarvel2d::IOException: gone");
    EXPECT_EQ(factory->Entries[2].Message, "Window focus False");
}

} // namespace
