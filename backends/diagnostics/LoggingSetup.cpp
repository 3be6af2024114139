/*
 * Builds the run's logging. It parses the level option and composes a header naming the build, OS,
 * runtime and architecture. It then creates "<save folder>/logs", prunes older logs and reserves
 * this run's file by creating it exclusively with the header. That file goes to a RollingFileSink
 * wrapped in a LoggerFactory. If any step fails, logging stays console-only and logFile comes back
 * empty. The sink's error handler shares a FileLogState with Create, so a write failure can move
 * the log to one freshly reserved file.
 */
#include "backends/diagnostics/LoggingSetup.h"

#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"
#include "engine/util/LogEntryFormat.h"
#include "engine/util/RandomId.h"
#include "backends/diagnostics/BuildInfo.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <sys/utsname.h>
#include <unistd.h>

namespace lumbrix {

namespace fs = std::filesystem;
using tarvel2d::LogLevel;

namespace {

// What the file sink's error handler needs after Create has returned.
struct FileLogState {
    fs::path Folder;
    std::string Header;
    std::chrono::system_clock::time_point StartTime;
    std::mutex Lock;
    // Written by the error handler under Lock, on the sink's writer thread.
    std::optional<fs::path> Current;
    // Set by the first file error; later errors see it set and end the file log.
    std::atomic<bool> Reported{false};
};

// Expects an already lowered name. Only the short forms "info" and "warn" are accepted, and there
// is no name for Critical.
std::optional<LogLevel> LevelFromName(const std::string& lowered) {
    if (lowered == "trace") {
        return LogLevel::Trace;
    }
    if (lowered == "debug") {
        return LogLevel::Debug;
    }
    if (lowered == "info") {
        return LogLevel::Information;
    }
    if (lowered == "warn") {
        return LogLevel::Warning;
    }
    if (lowered == "error") {
        return LogLevel::Error;
    }
    return std::nullopt;
}

std::string OsDescription() {
    utsname name{};
    // A failing uname gives "Unknown" rather than an exception.
    if (uname(&name) != 0) {
        return "Unknown";
    }
    // Never the node name: the log must not carry the machine's name.
    return std::string(name.sysname) + " " + name.release + " " + name.version;
}

const char* ArchitectureName() {
#if defined(__aarch64__)
    return "Arm64";
#elif defined(__x86_64__)
    return "X64";
#elif defined(__i386__)
    return "X86";
#elif defined(__arm__)
    return "Arm";
#else
    return "Unknown";
#endif
}

std::string RuntimeDescription() {
    // For example, __cplusplus 201703 gives 201703 / 100 = 2017, then % 100 = 17, so "C++17";
    // 202002 gives "C++20".
    std::string text = "Runtime: C++" + std::to_string((__cplusplus / 100) % 100);
#if defined(__clang__)
    text += ", Clang " __clang_version__;
#elif defined(__GNUC__)
    text += ", GCC " __VERSION__;
#endif
    return text;
}

} // namespace

std::optional<LogLevel> LoggingSetup::ParseLevel(const std::vector<std::string>& args) {
    static const std::string option = "--log-level";
    std::optional<LogLevel> level;
    // Every occurrence is parsed and the last one wins. Each one is checked, so a bad earlier
    // value throws even when a later value is valid.
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        if (args[i] == option) {
            if (i + 1 >= args.size()) {
                throw tarvel2d::ArgumentException(option + " needs a value.");
            }
            value = args[++i];
        } else if (args[i].rfind(option + "=", 0) == 0) {
            value = args[i].substr(option.size() + 1);
        } else {
            continue;
        }
        // Lowered first, so "DEBUG" and "Debug" are accepted.
        level = LevelFromName(tarvel2d::Invariant::ToLower(value));
        if (!level) {
            throw tarvel2d::ArgumentException("Unknown " + option + " '" + value +
                                              "'. Expected trace, debug, info, warn or error.");
        }
    }
    return level;
}

std::shared_ptr<LoggerFactory> LoggingSetup::Create(const fs::path& saveFolder, std::optional<LogLevel> level,
                                                    const std::string& header,
                                                    std::chrono::system_clock::time_point startTime,
                                                    std::optional<fs::path>& logFile, std::ostream* output,
                                                    std::ostream* error) {
    // The one chosen level is used for both the console and the file (see the factory below).
    LogLevel chosen = level.value_or(LogLevel::Information);
    auto state = std::make_shared<FileLogState>();
    state->Folder = saveFolder / LogFolderName;
    state->Header = header;
    state->StartTime = startTime;
    // Without a usable folder there is no pruning and no file, so Current stays empty.
    if (TryCreateLogDirectory(state->Folder)) {
        // Pruned before this run's file is reserved. Up to LogsKept older files survive, plus the
        // new one: 9 + 1 = 10.
        PruneOldLogs(state->Folder);
        state->Current = ReserveLogFile(state->Folder, startTime, header);
    }
    std::ostream* out = output != nullptr ? output : &std::cout;
    std::ostream* err = error != nullptr ? error : &std::cerr;

    std::unique_ptr<RollingFileSink> sink;
    if (state->Current) {
        // The first failure moves to a fresh file once; any later one ends the file log.
        auto onFileError = [state](const fs::path&) -> std::optional<fs::path> {
            std::optional<fs::path> next;
            if (!state->Reported.exchange(true)) {
                next = ReserveLogFile(state->Folder, state->StartTime, state->Header);
            }
            std::lock_guard guard(state->Lock);
            state->Current = next;
            return next;
        };
        // The constructor throws when it cannot open the file; both catches fall back to
        // console-only logging.
        try {
            sink = std::make_unique<RollingFileSink>(*state->Current, header, &LoggingSetup::FormatEntry,
                                                     onFileError);
        } catch (const tarvel2d::IOException&) {
            state->Current.reset();
        } catch (const fs::filesystem_error&) {
            state->Current.reset();
        }
    }
    // The caller gets a copy of the path at creation; later switches by the error handler do not
    // reach it.
    logFile = state->Current;
    return std::make_shared<LoggerFactory>(chosen, chosen, std::move(sink), out, err);
}

std::string LoggingSetup::ComposeHeader(const std::string& title, const std::string& version) {
    return title + "\n" + BuildInfo::BuildType() + " build\nVersion: " + version +
           "\nOS: " + OsDescription() + "\n" + RuntimeDescription() + "\nArchitecture: " + ArchitectureName();
}

std::string LoggingSetup::LogFileName(std::chrono::system_clock::time_point time, bool withProcessId) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    // Second resolution, so two runs started in the same second share a name; ReserveLogFile
    // handles that clash.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = std::string("lumbrix-") + stamp;
    if (withProcessId) {
        name += "-" + std::to_string(static_cast<long>(getpid()));
    }
    return name + ".log";
}

std::optional<fs::path> LoggingSetup::ReserveLogFile(const fs::path& folder,
                                                     std::chrono::system_clock::time_point time,
                                                     const std::string& header) {
    fs::path plain = folder / LogFileName(time, false);
    // Exclusive creation fails if the plain name already exists, for example another run in the
    // same second.
    if (TryWriteNewHeader(plain, header)) {
        return plain;
    }
    fs::path withId = folder / LogFileName(time, true);
    std::error_code ignored;
    // A name with the process id can still exist if an id is reused; a random hex id is then
    // appended to the stem.
    if (fs::exists(withId, ignored)) {
        withId = folder / (withId.stem().string() + "-" + tarvel2d::RandomId::Hex32() + ".log");
    }
    if (TryWriteNewHeader(withId, header)) {
        return withId;
    }
    return std::nullopt;
}

bool LoggingSetup::TryWriteNewHeader(const fs::path& path, const std::string& header) {
    // O_EXCL makes the check and the creation one step, so two processes can never both reserve
    // the same name.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    // Redacted the same way the sink redacts the header it writes into an empty file.
    std::string text = tarvel2d::LogEntryFormat::Redact(header) + "\n";
    size_t done = 0;
    bool ok = true;
    // Loops over short writes and retries a write interrupted by a signal (EINTR); any other error
    // fails the reservation.
    while (done < text.size()) {
        ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        done += static_cast<size_t>(wrote);
    }
    // A failing close also counts as a failed reservation.
    ok = (::close(fd) == 0) && ok;
    return ok;
}

void LoggingSetup::PruneOldLogs(const fs::path& folder) {
    struct Found {
        fs::path Path;
        fs::file_time_type Time;
    };
    std::vector<Found> logs;
    std::error_code error;
    // An unreadable folder skips pruning rather than failing.
    fs::directory_iterator it(folder, error);
    if (error) {
        return;
    }
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) {
            return;
        }
        std::string name = it->path().filename().string();
        // 12 is "lumbrix-" (8) plus ".log" (4). Rolled files such as "lumbrix-X_001.log" also
        // match, so they count toward the kept total.
        if (name.size() < 12 || name.rfind("lumbrix-", 0) != 0 || name.substr(name.size() - 4) != ".log") {
            continue;
        }
        std::error_code ignored;
        if (!it->is_regular_file(ignored)) {
            continue;
        }
        // With an error ignored, the non-throwing overload yields file_time_type::min(), so such a
        // file sorts last and is among the first removed.
        logs.push_back({it->path(), it->last_write_time(ignored)});
    }
    // Newest first; every file from index LogsKept on is removed, and removal errors are ignored.
    std::sort(logs.begin(), logs.end(), [](const Found& a, const Found& b) { return a.Time > b.Time; });
    for (size_t i = LogsKept; i < logs.size(); ++i) {
        std::error_code ignored;
        fs::remove(logs[i].Path, ignored);
    }
}

bool LoggingSetup::TryCreateLogDirectory(const fs::path& folder) {
    std::error_code error;
    // An existing directory is not an error. The is_directory check then rejects a plain file that
    // has the folder's name.
    fs::create_directories(folder, error);
    if (error) {
        return false;
    }
    return fs::is_directory(folder, error);
}

// The same line format as the console, without colour, for the file sink's lines.
std::string LoggingSetup::FormatEntry(const tarvel2d::LogEntry& entry) {
    return tarvel2d::LogEntryFormat::Compose(entry.Time, entry.Level, entry.Category, entry.Message,
                                             entry.Exception);
}

} // namespace lumbrix
