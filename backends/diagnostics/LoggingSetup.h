#pragma once

#include "engine/util/Log.h"
#include "backends/diagnostics/LoggerFactory.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

// Builds the program's logging: console and a per-run file in "<save folder>/logs".
class LoggingSetup {
public:
    static constexpr const char* LogFolderName = "logs";
    static constexpr int LogsKept = 9;

    // The minimum level from "--log-level V" or "--log-level=V" (the last wins); nothing when absent.
    // A missing or unknown value is an ArgumentException with the message for standard error.
    static std::optional<tarvel2d::LogLevel> ParseLevel(const std::vector<std::string>& args);

    // Creates the log folder, prunes old logs, reserves this run's file and builds the factory.
    // logFile receives the new file's path, or nothing when there is no file log.
    static std::shared_ptr<LoggerFactory>
    Create(const std::filesystem::path& saveFolder, std::optional<tarvel2d::LogLevel> level,
           const std::string& header, std::chrono::system_clock::time_point startTime,
           std::optional<std::filesystem::path>& logFile, std::ostream* output = nullptr,
           std::ostream* error = nullptr);

    // Title, build, version, OS, runtime and architecture, one per line.
    static std::string ComposeHeader(const std::string& title, const std::string& version);
    // "lumbrix-yyyyMMdd-HHmmss.log", or with "-<process id>" before ".log".
    static std::string LogFileName(std::chrono::system_clock::time_point time, bool withProcessId);
    static std::optional<std::filesystem::path> ReserveLogFile(const std::filesystem::path& folder,
                                                               std::chrono::system_clock::time_point time,
                                                               const std::string& header);
    // Creates the file only when it does not exist yet and writes the redacted header and a line feed.
    static bool TryWriteNewHeader(const std::filesystem::path& path, const std::string& header);
    // Deletes all but the newest "lumbrix-*.log" files by last write time.
    static void PruneOldLogs(const std::filesystem::path& folder);
    static bool TryCreateLogDirectory(const std::filesystem::path& folder);
    static std::string FormatEntry(const tarvel2d::LogEntry& entry);
};

} // namespace lumbrix
