/*
 * Tests the logging backend. It covers RedactingConsoleFormatter's color and stream choices, and
 * LoggingSetup's naming, reserving, header writing and pruning of log files. It also covers
 * RollingFileSink's size-based rollover, retention, error fallback and refusal to follow symbolic
 * links, and LoggingSetup::Create, which joins console and file output behind one factory. File
 * tests run inside a TempFolder and read results back with helpers that list names or read whole
 * files. Entries come from MakeEntry with a fixed category, so formatted lines can be searched
 * for.
 */
#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"
#include "engine/util/LogEntryFormat.h"
#include "backends/diagnostics/LoggingSetup.h"
#include "backends/diagnostics/RedactingConsoleFormatter.h"
#include "backends/diagnostics/RollingFileSink.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using lumbrix::LoggingSetup;
using lumbrix::RedactingConsoleFormatter;
using lumbrix::RollingFileSink;
using lumbrix::test::TempFolder;
using tarvel2d::LogEntry;
using tarvel2d::LogLevel;

const std::string Esc = "\x1b";
// This is the sequence the formatter appends after a colored level, compared verbatim.
const std::string Reset = Esc + "[39m" + Esc + "[49m" + Esc + "[22m";

std::string ReadAll(const fs::path& path) {
    // Binary mode keeps the bytes exactly as written, so newline counts match what the sink wrote.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Collects the name of every entry, directories included, into a set so that comparisons ignore
// directory order.
std::set<std::string> FileNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Builds a time point from local calendar fields, because log file names are formatted in local
// time. tm_year counts from 1900 and tm_mon from 0, and tm_isdst of -1 lets mktime decide daylight
// saving itself.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute,
                                                int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// The fixed category lets tests search output for "Lumbrix.Host <message>".
LogEntry MakeEntry(LogLevel level, std::string message) {
    LogEntry entry;
    entry.Level = level;
    entry.Category = "Lumbrix.Host";
    entry.Message = std::move(message);
    entry.Time = std::chrono::system_clock::now();
    return entry;
}

TEST(ConsoleFormatterTest, ColorLevelWrapsTheBracketedLevel) {
    const std::vector<std::pair<LogLevel, std::string>> cases = {
        {LogLevel::Trace, Esc + "[37m"},
        {LogLevel::Debug, Esc + "[37m"},
        {LogLevel::Information, Esc + "[32m"},
        {LogLevel::Warning, Esc + "[33m"},
        {LogLevel::Error, Esc + "[41m" + Esc + "[30m"},
        {LogLevel::Critical, Esc + "[41m" + Esc + "[37m"},
    };
    // Only the first "[Name]" is wrapped, in bold plus the level's color and then Reset, and the
    // same text later in the message is left alone. Error and Critical each use a background code
    // and a foreground code.
    for (const auto& [level, color] : cases) {
        std::string name = tarvel2d::LogLevelName(level);
        std::string line = "T [" + name + "] Lumbrix.Host says [" + name + "]";
        EXPECT_EQ(RedactingConsoleFormatter::ColorLevel(line, level),
                  "T " + Esc + "[1m" + color + "[" + name + "]" + Reset + " Lumbrix.Host says [" + name +
                      "]");
    }
    // Matching is case-sensitive: "[warning]" is not the Warning name, so the line comes back
    // unchanged.
    EXPECT_EQ(RedactingConsoleFormatter::ColorLevel("no level here [warning]", LogLevel::Warning),
              "no level here [warning]");
}

TEST(ConsoleFormatterTest, ShouldColorFollowsNoColorAndRedirection) {
    struct Case {
        LogLevel level;
        bool noColor, outRedirected, errRedirected, expected;
    };
    // Color is off whenever noColor is set. Otherwise it depends only on the stream the level goes
    // to: Information and Warning follow stdout, and Error and Critical follow stderr. So Error
    // stays colored with stdout redirected, and Warning stays colored with stderr redirected.
    const std::vector<Case> cases = {
        {LogLevel::Information, false, false, false, true},
        {LogLevel::Information, true, false, false, false},
        {LogLevel::Information, false, true, false, false},
        {LogLevel::Error, false, true, false, true},
        {LogLevel::Critical, false, false, true, false},
        {LogLevel::Warning, false, false, true, true},
        {LogLevel::Error, true, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            RedactingConsoleFormatter::ShouldColor(c.level, c.noColor, c.outRedirected, c.errRedirected),
            c.expected)
            << tarvel2d::LogLevelName(c.level) << c.noColor << c.outRedirected << c.errRedirected;
    }
    // Null and empty both count as unset, while "1" counts as set.
    EXPECT_FALSE(RedactingConsoleFormatter::NoColorFrom(nullptr));
    EXPECT_FALSE(RedactingConsoleFormatter::NoColorFrom(""));
    EXPECT_TRUE(RedactingConsoleFormatter::NoColorFrom("1"));
}

TEST(ConsoleFormatterTest, WritesOneLineAndRefusesAMissingWriter) {
    std::ostringstream out;
    // With color on, the line holds the colored level, then the category and message, and ends in
    // one newline. find skips the leading time stamp.
    RedactingConsoleFormatter::Write(MakeEntry(LogLevel::Warning, "Window focus False"), &out, true);
    std::string text = out.str();
    EXPECT_NE(text.find(Esc + "[1m" + Esc + "[33m[Warning]" + Reset + " Lumbrix.Host Window focus False\n"),
              std::string::npos)
        << text;
    // FAIL() runs only if Write returned normally, so reaching it means the null writer was not
    // rejected.
    try {
        RedactingConsoleFormatter::Write(MakeEntry(LogLevel::Warning, "x"), nullptr);
        FAIL();
    } catch (const tarvel2d::ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), "textWriter");
    }
}

TEST(LogFilesTest, NamesFallBackToProcessIdThenRandomSuffix) {
    TempFolder folder;
    auto time = LocalTime(2026, 3, 14, 9, 26, 53);
    // The process id is the first fallback, so the expected names must carry this process's own
    // id.
    std::string pid = std::to_string(getpid());
    EXPECT_EQ(LoggingSetup::LogFileName(time, false), "lumbrix-20260314-092653.log");
    EXPECT_EQ(LoggingSetup::LogFileName(time, true), "lumbrix-20260314-092653-" + pid + ".log");

    // Three reservations are made for the same second. The first takes the plain name, the second
    // the pid name, and the third the pid name plus "-" and a random suffix.
    auto first = LoggingSetup::ReserveLogFile(folder.Path(), time, "Lumbrix\nheader");
    auto second = LoggingSetup::ReserveLogFile(folder.Path(), time, "Lumbrix\nheader");
    auto third = LoggingSetup::ReserveLogFile(folder.Path(), time, "Lumbrix\nheader");
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->filename(), "lumbrix-20260314-092653.log");
    EXPECT_EQ(second->filename(), "lumbrix-20260314-092653-" + pid + ".log");
    std::string thirdName = third->filename().string();
    std::string prefix = "lumbrix-20260314-092653-" + pid + "-";
    ASSERT_EQ(thirdName.rfind(prefix, 0), 0u) << thirdName;
    std::string suffix = thirdName.substr(prefix.size());
    // 36 = 32 lowercase hex digits plus ".log", so the first non-hex character is the dot at index
    // 32.
    EXPECT_EQ(suffix.size(), 32u + 4u);
    EXPECT_EQ(suffix.find_first_not_of("0123456789abcdef"), 32u) << suffix;
    // The reserved file holds the header followed by one newline.
    EXPECT_EQ(ReadAll(*third), "Lumbrix\nheader\n");
}

TEST(LogFilesTest, NewHeaderNeverOverwritesAndIsRedacted) {
    TempFolder folder;
    fs::path path = folder.Path() / "lumbrix-x.log";
    std::string header = "Lumbrix\nOS: /home/deskuser123";
    // Appends the first known user name, when there is one, so the comparison below also covers
    // redacting it.
    const auto& names = tarvel2d::LogEntryFormat::UserNames();
    if (!names.empty()) {
        header += " " + names.front();
    }
    ASSERT_TRUE(LoggingSetup::TryWriteNewHeader(path, header));
    // The file exists now, so a second header is refused and the first one stays.
    EXPECT_FALSE(LoggingSetup::TryWriteNewHeader(path, "other"));
    EXPECT_EQ(ReadAll(path), tarvel2d::LogEntryFormat::Redact(header) + "\n");
    // A missing parent folder yields false rather than an exception.
    EXPECT_FALSE(LoggingSetup::TryWriteNewHeader(folder.Path() / "missing" / "x.log", header));
}

TEST(LogFilesTest, PruningKeepsTheNineNewest) {
    TempFolder folder;
    auto now = fs::file_time_type::clock::now();
    // Ages of (i*5)%12 hours give 0,5,10,3,8,1,6,11,4,9,2,7, so each age from 0 to 11 appears
    // once. Keeping ages below 9 keeps the nine newest, so i = 2, 7 and 9 (ages 10, 11 and 9) are
    // the files expected to go.
    for (int i = 0; i < 12; ++i) {
        fs::path path = folder.Path() / ("lumbrix-" + std::to_string(100 + i) + ".log");
        std::ofstream(path) << i;
        // Names and ages disagree on purpose: age decides.
        fs::last_write_time(path, now - std::chrono::hours((i * 5) % 12));
    }
    // A name without the lumbrix- prefix, a non-.log extension and a directory all fall outside
    // pruning.
    std::ofstream(folder.Path() / "other.log") << "kept";
    std::ofstream(folder.Path() / "lumbrix-old.txt") << "kept";
    fs::create_directory(folder.Path() / "lumbrix-dir.log");
    LoggingSetup::PruneOldLogs(folder.Path());

    std::set<std::string> expected = {"other.log", "lumbrix-old.txt", "lumbrix-dir.log"};
    for (int i = 0; i < 12; ++i) {
        if ((i * 5) % 12 < 9) {
            expected.insert("lumbrix-" + std::to_string(100 + i) + ".log");
        }
    }
    EXPECT_EQ(FileNames(folder.Path()), expected);
    // A folder that does not exist must be handled without throwing.
    LoggingSetup::PruneOldLogs(folder.Path() / "missing");
}

TEST(LogFilesTest, FileRollsOverAfterOneMebibyte) {
    TempFolder folder;
    fs::path path = folder.Path() / "lumbrix-run.log";
    // Starts from a file holding only the header, as TryWriteNewHeader leaves it.
    ASSERT_TRUE(LoggingSetup::TryWriteNewHeader(path, "Lumbrix"));
    {
        // Uses the default limits. 1100 entries of 1000 characters pass one mebibyte (1048576
        // bytes) once but not twice, so exactly one roll to "_001" is expected.
        RollingFileSink sink(path, "Lumbrix", &LoggingSetup::FormatEntry, nullptr);
        std::string message(1000, 'x');
        for (int i = 0; i < 1100; ++i) {
            sink.Enqueue(MakeEntry(LogLevel::Information, message));
        }
        sink.Flush();
        EXPECT_EQ(sink.CurrentPath().filename(), "lumbrix-run_001.log");
    }
    auto size = fs::file_size(path);
    // The first file stops at or below the limit and within 1100 bytes of it, which assumes one
    // formatted line is shorter than that.
    EXPECT_LE(size, 1048576u);
    EXPECT_GT(size, 1048576u - 1100u);
    fs::path rolled = folder.Path() / "lumbrix-run_001.log";
    ASSERT_TRUE(fs::exists(rolled));
    std::string text = ReadAll(rolled);
    // The rolled file begins with the same header.
    EXPECT_EQ(text.rfind("Lumbrix\n", 0), 0u);
    size_t lines = std::count(text.begin(), text.end(), '\n');
    size_t firstLines = 0;
    std::string first = ReadAll(path);
    firstLines = std::count(first.begin(), first.end(), '\n');
    // After subtracting each file's header line, the lines add up to 1100, so no entry is lost or
    // written twice across the roll.
    EXPECT_EQ(firstLines - 1 + lines - 1, 1100u);
}

TEST(LogFilesTest, KeepsAtMostFourRolledFiles) {
    TempFolder folder;
    fs::path path = folder.Path() / "lumbrix-run.log";
    {
        // Files are capped at 2000 bytes and at most four rolled ones are kept. Forty lines of 600
        // characters roll many times.
        RollingFileSink sink(path, "H", &LoggingSetup::FormatEntry, nullptr, 2000, 4);
        for (int i = 0; i < 40; ++i) {
            sink.Enqueue(MakeEntry(LogLevel::Information, std::string(600, 'a' + i % 26)));
        }
    }
    std::set<std::string> names = FileNames(folder.Path());
    // The live file plus four rolled files remain, and "_001", the first one rolled, is among
    // those deleted.
    EXPECT_EQ(names.size(), 5u);
    EXPECT_TRUE(names.count("lumbrix-run.log"));
    EXPECT_FALSE(names.count("lumbrix-run_001.log"));
    for (const std::string& name : names) {
        EXPECT_EQ(name.rfind("lumbrix-", 0), 0u);
        EXPECT_EQ(name.substr(name.size() - 4), ".log");
    }
}

TEST(LogFilesTest, FileErrorSwitchesToAnotherFileOnlyOnce) {
    TempFolder folder;
    fs::path path = folder.Path() / "lumbrix-run.log";
    // Directories in the way make opening the rolled files fail.
    fs::create_directory(folder.Path() / "lumbrix-run_001.log");
    fs::create_directory(folder.Path() / "lumbrix-spare_001.log");
    // Offers a spare path on the first error and gives up on the second.
    int calls = 0;
    auto onError = [&](const fs::path&) -> std::optional<fs::path> {
        ++calls;
        if (calls == 1) {
            return folder.Path() / "lumbrix-spare.log";
        }
        return std::nullopt;
    };
    // Files are capped at 300 bytes, so with 200-character entries every entry after a file's
    // first forces a roll. Entry 2 rolls to run_001, a directory, so onError moves writing to the
    // spare file. Entry 3 rolls to spare_001, also a directory, and the second answer ends file
    // writing.
    RollingFileSink sink(path, "H", &LoggingSetup::FormatEntry, onError, 300, 4);
    for (int i = 0; i < 3; ++i) {
        sink.Enqueue(MakeEntry(LogLevel::Information, std::string(200, 'x')));
        sink.Flush();
    }
    EXPECT_EQ(calls, 2);
    // An empty current path marks the sink as no longer writing to any file.
    EXPECT_TRUE(sink.CurrentPath().empty());
    std::string spare = ReadAll(folder.Path() / "lumbrix-spare.log");
    // The spare file holds its header and the one entry written before its own roll failed.
    EXPECT_EQ(std::count(spare.begin(), spare.end(), '\n'), 2);
    // Entries enqueued after file writing has ended are dropped, and Dispose must still complete.
    sink.Enqueue(MakeEntry(LogLevel::Information, "dropped"));
    sink.Dispose();
}

TEST(LogFilesTest, LinksAreNeverWrittenThrough) {
    TempFolder folder;
    const fs::path victim = folder.Path() / "victim.txt";
    std::ofstream(victim) << "keep";
    const fs::path path = folder.Path() / "lumbrix-run.log";
    // A link standing where the next rolled file goes: the roll is a file error, not a write.
    fs::create_symlink(victim, folder.Path() / "lumbrix-run_001.log");
    std::vector<fs::path> failed;
    {
        RollingFileSink sink(
            path, "H", &LoggingSetup::FormatEntry,
            [&](const fs::path& at) -> std::optional<fs::path> {
                // Records the path reported with each file error.
                failed.push_back(at);
                return std::nullopt;
            },
            300, 4);
        for (int i = 0; i < 3; ++i) {
            sink.Enqueue(MakeEntry(LogLevel::Information, std::string(200, 'x')));
        }
    }
    EXPECT_EQ(ReadAll(victim), "keep");
    // The callback runs once and receives the file being rolled from, not the link's path.
    EXPECT_EQ(failed, std::vector<fs::path>{path});
    // The run's own file is opened only as itself.
    const fs::path linked = folder.Path() / "lumbrix-linked.log";
    fs::create_symlink(victim, linked);
    // Building a sink directly on a link throws IOException instead of opening the link's target.
    EXPECT_THROW(RollingFileSink(linked, "H", &LoggingSetup::FormatEntry, nullptr), tarvel2d::IOException);
    EXPECT_EQ(ReadAll(victim), "keep");
}

TEST(LoggingSetupTest, CreateWritesHeaderAndEntriesAtTheChosenLevel) {
    TempFolder save;
    std::optional<fs::path> logFile;
    std::ostringstream out;
    std::ostringstream err;
    // Writes under save/logs and reports the chosen file through logFile. Warning is the minimum
    // level.
    auto factory = LoggingSetup::Create(save.Path(), LogLevel::Warning, "Lumbrix\nRelease build",
                                        std::chrono::system_clock::now(), logFile, &out, &err);
    ASSERT_TRUE(logFile.has_value());
    EXPECT_EQ(logFile->parent_path(), save.Path() / "logs");
    EXPECT_TRUE(factory->HasFileSink());
    // Information is below Warning, so IsEnabled reports false.
    EXPECT_FALSE(factory->IsEnabled("x", LogLevel::Information));
    factory->Write(MakeEntry(LogLevel::Warning, "careful"));
    factory->Write(MakeEntry(LogLevel::Error, "broken"));
    // After Dispose, writes no longer reach the file.
    factory->Dispose();
    factory->Write(MakeEntry(LogLevel::Error, "after the end"));

    std::string text = ReadAll(*logFile);
    EXPECT_EQ(text.rfind("Lumbrix\nRelease build\n", 0), 0u);
    EXPECT_NE(text.find(" [Warning] Lumbrix.Host careful\n"), std::string::npos);
    EXPECT_NE(text.find(" [Error] Lumbrix.Host broken\n"), std::string::npos);
    EXPECT_EQ(text.find("after the end"), std::string::npos);
    // The console splits by level: Warning goes to out, and Error goes only to err.
    EXPECT_NE(out.str().find("careful"), std::string::npos);
    EXPECT_EQ(out.str().find("broken"), std::string::npos);
    EXPECT_NE(err.str().find("broken"), std::string::npos);
}

TEST(LoggingSetupTest, NoLogFolderMeansConsoleOnly) {
    TempFolder save;
    fs::path notAFolder = save.Path() / "file";
    std::ofstream(notAFolder) << "x";
    std::optional<fs::path> logFile;
    std::ostringstream out;
    // The save path is a plain file, so no log folder can exist there: logFile stays empty and
    // output is console only. With no level given, the minimum is Information.
    auto factory = LoggingSetup::Create(notAFolder, std::nullopt, "Lumbrix", std::chrono::system_clock::now(),
                                        logFile, &out, &out);
    EXPECT_FALSE(logFile.has_value());
    EXPECT_FALSE(factory->HasFileSink());
    EXPECT_TRUE(factory->IsEnabled("x", LogLevel::Information));
    EXPECT_FALSE(factory->IsEnabled("x", LogLevel::Debug));
    factory->Write(MakeEntry(LogLevel::Information, "console only"));
    EXPECT_NE(out.str().find("[Information] Lumbrix.Host console only"), std::string::npos);
}

TEST(LoggingSetupTest, HeaderDescribesTheBuildWithoutTheHostName) {
    // The second line must end in " build", and the fifth line is not checked.
    std::string header = LoggingSetup::ComposeHeader("Lumbrix", "1.2.3");
    std::istringstream lines(header);
    std::vector<std::string> parts;
    for (std::string line; std::getline(lines, line);) {
        parts.push_back(line);
    }
    ASSERT_EQ(parts.size(), 6u) << header;
    EXPECT_EQ(parts[0], "Lumbrix");
    EXPECT_EQ(parts[1].substr(parts[1].size() - 6), " build");
    EXPECT_EQ(parts[2], "Version: 1.2.3");
    EXPECT_EQ(parts[3].rfind("OS: ", 0), 0u);
    EXPECT_EQ(parts[5].rfind("Architecture: ", 0), 0u);
    // One byte is held back so the name stays zero-terminated even if gethostname truncates it.
    // Names shorter than three characters are skipped because they could match other header text
    // by chance.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0 && std::string(host).size() >= 3) {
        EXPECT_EQ(header.find(host), std::string::npos);
    }
}

} // namespace
