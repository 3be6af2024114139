/*
 * Exercises crash reporting. CrashHandlers::Describe turns a CrashPayload into dialog text, and
 * ReportFatal and Report write one Critical entry through the configured LoggerFactory and then
 * close logging. Install routes into that reporting both uncaught exceptions, including one thrown
 * on another thread, and worker-pool errors nobody waits for. Smaller tests cover message-box
 * wrapping, button formatting and the folder URL the crash dialog builds. CrashHandlers and
 * CrashDialog hold static state, so the fixture resets both around each test.
 */
#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"
#include "backends/diagnostics/CrashDialog.h"
#include "backends/diagnostics/CrashHandlers.h"
#include "backends/diagnostics/NativeMessageBox.h"
#include "engine/util/WorkerPool.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using lumbrix::CrashDialog;
using lumbrix::CrashHandlers;
using lumbrix::CrashPayload;
using lumbrix::LoggerFactory;
using lumbrix::NativeMessageBox;
using lumbrix::test::TempFolder;
using tarvel2d::LogLevel;

// This is the closing sentence of Describe when no session log file exists, whether none is
// configured or the configured file is missing.
const std::string NoLog = "A log file could not be saved for this session.";

class CrashReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        CrashHandlers::ResetForTests();
        CrashDialog::Settings settings;
        settings.Enabled = false;
        CrashDialog::Configure(settings);
    }
    // Clears the global log factory and restores default dialog settings, so that one test's
    // logger or log path never reaches the next.
    void TearDown() override {
        tarvel2d::Log::SetFactory(nullptr);
        CrashHandlers::ResetForTests();
        CrashDialog::Configure({});
    }
};

TEST_F(CrashReportTest, DescribeNamesTheFailureAndTheLog) {
    // An empty message still prints the type followed by ": ", which leaves a trailing space.
    auto error = std::make_exception_ptr(tarvel2d::InvalidOperationException(""));
    EXPECT_EQ(CrashHandlers::Describe(CrashPayload::Of(error)),
              "The game stopped unexpectedly.\n\ntarvel2d::InvalidOperationException: \n\n" + NoLog);
    // A payload with no text and a thrown int, which is not a class type, both fall back to
    // "Unknown failure."
    EXPECT_EQ(CrashHandlers::Describe(CrashPayload::OfText(std::nullopt)),
              "The game stopped unexpectedly.\n\nUnknown failure.\n\n" + NoLog);
    EXPECT_EQ(CrashHandlers::Describe(CrashPayload::Of(std::make_exception_ptr(42))),
              "The game stopped unexpectedly.\n\nUnknown failure.\n\n" + NoLog);
    EXPECT_EQ(CrashHandlers::Describe(CrashPayload::OfText("status 3")),
              "The game stopped unexpectedly.\n\nstatus 3\n\n" + NoLog);

    TempFolder folder;
    CrashDialog::Settings settings;
    settings.Enabled = false;
    settings.LogFolder = folder.Path();
    settings.LogFile = folder.Path() / "lumbrix-x.log";
    CrashDialog::Configure(settings);
    // A configured path alone is not enough. HasFileLog turns true only once the file exists, and
    // only then does the closing sentence say a log was saved.
    EXPECT_FALSE(CrashDialog::HasFileLog());
    std::ofstream(*settings.LogFile) << "x";
    EXPECT_TRUE(CrashDialog::HasFileLog());
    EXPECT_EQ(
        CrashHandlers::Describe(CrashPayload::Of(std::make_exception_ptr(tarvel2d::IOException("disk")))),
        "The game stopped unexpectedly.\n\ntarvel2d::IOException: disk\n\nA log of this session has been "
        "saved.");
}

TEST_F(CrashReportTest, AnAggregateIsDescribedByTheFirstFailureItHolds) {
    using tarvel2d::AggregateException;
    // Wraps the given failures in an AggregateException with a fixed message, so the cases differ
    // only in their nesting.
    auto aggregate = [](std::vector<std::exception_ptr> inner) {
        return std::make_exception_ptr(
            AggregateException("No desktop renderer completed its validation frame.", std::move(inner)));
    };
    auto io = std::make_exception_ptr(tarvel2d::IOException("disk"));
    auto gl = std::make_exception_ptr(tarvel2d::InvalidOperationException("no GL"));
    struct Case {
        const char* name;
        std::exception_ptr error;
        std::string detail;
    };
    // In "only nested" the empty inner aggregate adds nothing, so the failure in the second one is
    // found. In "empty" there is no failure inside, so the aggregate is described by its own type
    // and message.
    const Case cases[] = {
        {"plain", aggregate({gl, io}), "tarvel2d::InvalidOperationException: no GL"},
        // Flattened: the top level's own failures come before those of nested aggregates.
        {"nested first", aggregate({aggregate({io}), gl}), "tarvel2d::InvalidOperationException: no GL"},
        {"only nested", aggregate({aggregate({}), aggregate({io})}), "tarvel2d::IOException: disk"},
        {"empty", aggregate({}),
         "tarvel2d::AggregateException: No desktop renderer completed its validation frame."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CrashHandlers::Describe(CrashPayload::Of(c.error)),
                  "The game stopped unexpectedly.\n\n" + c.detail + "\n\n" + NoLog)
            << c.name;
    }
}

TEST_F(CrashReportTest, ReportLogsOnceThenClosesTheLog) {
    std::ostringstream out;
    std::ostringstream err;
    // The Critical report is expected on err, the writer given last, so that is the stream
    // checked.
    auto factory =
        std::make_shared<LoggerFactory>(LogLevel::Information, LogLevel::Information, nullptr, &out, &err);
    tarvel2d::Log::SetFactory(factory);
    CrashHandlers::Configure(factory);

    // ReportFatal marks the report as terminating and names the exception's type and message on
    // the line after the header.
    CrashHandlers::ReportFatal(std::make_exception_ptr(tarvel2d::InvalidDataException("bad level")));
    EXPECT_NE(err.str().find("[Critical] Lumbrix.Host Unhandled exception, terminating=True\n"
                             "tarvel2d::InvalidDataException: bad level\n"),
              std::string::npos)
        << err.str();
    // Reporting closes logging, so even Critical is no longer enabled for the host category.
    EXPECT_FALSE(tarvel2d::Log::For("Lumbrix.Host").IsEnabled(LogLevel::Critical));

    // The log is closed: later reports and entries reach nothing.
    std::string before = err.str();
    // A direct factory write and a second report, both made after the close, must leave err
    // unchanged.
    factory->Write({LogLevel::Error, "C", {}, {}, "late", std::nullopt, std::chrono::system_clock::now()});
    CrashHandlers::Report(CrashPayload::OfText(std::nullopt), false);
    EXPECT_EQ(err.str(), before);
}

TEST_F(CrashReportTest, FailureWithoutExceptionLogsItsTextOrNone) {
    std::ostringstream out;
    std::ostringstream err;
    auto factory =
        std::make_shared<LoggerFactory>(LogLevel::Information, LogLevel::Information, nullptr, &out, &err);
    tarvel2d::Log::SetFactory(factory);
    CrashHandlers::Configure(factory);
    // Without an exception the entry reads "Unhandled failure" rather than "Unhandled exception",
    // and a missing text is written as "(none)".
    CrashHandlers::Report(CrashPayload::OfText(std::nullopt), false);
    EXPECT_NE(err.str().find("[Critical] Lumbrix.Host Unhandled failure, terminating=False: (none)\n"),
              std::string::npos)
        << err.str();
}

TEST(NativeMessageBoxTest, WrapsLinesAtEighty) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::string a80(80, 'a');
    const std::string b120(120, 'b');
    // This multi-byte sequence is never split and takes two of the eighty columns. After 79 d's it
    // no longer fits and starts the next line. After 78 d's it fills the last two columns and
    // pushes the e onward.
    const std::string emoji = "\xF0\x9F\x98\x80";
    // A 200-letter run with no space is cut every 80 characters. A space before a long run is
    // where the line breaks, and the space itself is dropped. CR LF and lone CR become LF, while
    // blank lines and the final newline stay. Empty input stays empty.
    const std::vector<Case> cases = {
        {std::string(200, 'x'),
         std::string(80, 'x') + "\n" + std::string(80, 'x') + "\n" + std::string(40, 'x')},
        {a80 + " " + b120, a80 + "\n" + std::string(80, 'b') + "\n" + std::string(40, 'b')},
        {"one two " + std::string(80, 'c'), "one two\n" + std::string(80, 'c')},
        {"first\r\nsecond\rthird\n\nlast\n", "first\nsecond\nthird\n\nlast\n"},
        {std::string(79, 'd') + emoji + "e", std::string(79, 'd') + "\n" + emoji + "e"},
        {std::string(78, 'd') + emoji + "e", std::string(78, 'd') + emoji + "\ne"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NativeMessageBox::WrapMessage(c.text), c.expected) << c.text;
    }
}

TEST(NativeMessageBoxTest, ButtonsPrintAndCompareByValue) {
    // A flags value of 0 prints as 0, and set flags print by name joined with ", ". Equality
    // compares id, text and flags.
    NativeMessageBox::Button open{1, "Open log folder", 0};
    NativeMessageBox::Button close{
        0, "Close", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT};
    EXPECT_EQ(open.ToString(), "Button { Id = 1, Text = Open log folder, Flags = 0 }");
    EXPECT_EQ(close.ToString(),
              "Button { Id = 0, Text = Close, Flags = ReturnKeyDefault, EscapeKeyDefault }");
    EXPECT_EQ(open, (NativeMessageBox::Button{1, "Open log folder", 0}));
    EXPECT_NE(open, close);
}

TEST(CrashDialogTest, FolderUrlIsPercentEncoded) {
    // Letters, '/', '-' and '~' stay as they are. Spaces, shell characters and '%' itself become
    // uppercase %XX, and non-ASCII bytes are encoded one byte at a time.
    EXPECT_EQ(CrashDialog::FileUrl("/tmp/My Saves/logs"), "file:///tmp/My%20Saves/logs");
    EXPECT_EQ(CrashDialog::FileUrl("/tmp/a;rm -rf ~&b/$(x)#?%"),
              "file:///tmp/a%3Brm%20-rf%20~%26b/%24%28x%29%23%3F%25");
    EXPECT_EQ(CrashDialog::FileUrl("/tmp/caf\xC3\xA9"), "file:///tmp/caf%C3%A9");
}

} // namespace

namespace {

// A logger that enables every category and level and keeps each entry. The mutex guards the list
// because worker threads write while the test thread reads.
class KeptEntries : public tarvel2d::ILoggerFactory {
public:
    bool IsEnabled(const std::string&, LogLevel) const override { return true; }
    void Write(const tarvel2d::LogEntry& entry) override {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
    }
    // Returns a copy taken under the lock, so the caller can inspect it while writes continue.
    std::vector<tarvel2d::LogEntry> Entries() {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    std::mutex mutex_;
    std::vector<tarvel2d::LogEntry> entries_;
};

// A worker job's error that nobody waits for is logged, without a dialog, and the run goes on; one
// that its waiter takes is that code's to handle.
TEST_F(CrashReportTest, AWorkerErrorNobodyWaitsForIsLoggedAsUnobserved) {
    auto log = std::make_shared<KeptEntries>();
    tarvel2d::Log::SetFactory(log);
    // Install replaces the process-wide terminate handler. The old one is put back once the pool
    // is gone, so later tests run with it.
    const std::terminate_handler previous = std::get_terminate();
    CrashHandlers::Install();
    {
        tarvel2d::WorkerPool pool(1);
        // The returned task is discarded at once, so nothing can ever wait on this job's error.
        pool.Submit([] { throw tarvel2d::InvalidDataException("a job nobody waits for"); });
        tarvel2d::WorkerPool::Task waited = pool.Submit([] { throw tarvel2d::InvalidDataException("waited"); });
        // Wait rethrows the job's exception to its waiter. The single entry checked below shows
        // that this error is not also logged.
        EXPECT_THROW(waited.Wait(), tarvel2d::InvalidDataException);
        // Waits for the pool to go idle, so the unwaited job's error has been handled before the
        // count below.
        pool.WaitIdle();
    }
    std::set_terminate(previous);
    const std::vector<tarvel2d::LogEntry> entries = log->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Level, LogLevel::Error);
    EXPECT_EQ(entries[0].Category, "Lumbrix.Host");
    EXPECT_EQ(entries[0].Event.Name, "Unobserved");
    EXPECT_EQ(entries[0].Message, "Unobserved task exception");
    // value_or("") keeps the check meaningful when no exception text was recorded. The text must
    // carry the job's message.
    EXPECT_NE(entries[0].Exception.value_or("").find("a job nobody waits for"), std::string::npos);
}

TEST(CrashHandlersDeathTest, UncaughtExceptionOnAnyThreadIsReported) {
    // The threadsafe style re-runs the test binary up to this statement in the child process,
    // which suits a statement that starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An exception leaving a std::thread's function calls std::terminate. The installed handler
    // must report it on stderr before the process dies, since stderr is where EXPECT_DEATH
    // matches, which is why both writers are std::cerr.
    EXPECT_DEATH(
        {
            CrashDialog::Settings settings;
            settings.Enabled = false;
            CrashDialog::Configure(settings);
            auto factory = std::make_shared<LoggerFactory>(LogLevel::Information, LogLevel::Information,
                                                           nullptr, &std::cerr, &std::cerr);
            tarvel2d::Log::SetFactory(factory);
            CrashHandlers::Configure(factory);
            CrashHandlers::Install();
            std::thread([] { throw tarvel2d::InvalidOperationException("from a worker"); }).join();
        },
        "Unhandled exception, terminating=True");
}

} // namespace
