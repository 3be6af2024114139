#pragma once

#include "engine/util/Log.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lumbrix {

// Writes log lines to a file from its own worker thread. Entries wait in a bounded queue
// (a full queue makes the writer wait). The file rolls over to "<name>_001.log" and on
// when it reaches the size limit; only the newest rolled files are kept.
class RollingFileSink {
public:
    // Given the path that failed, returns a file to continue in, or nothing to stop writing.
    using FileErrorHandler =
        std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)>;
    using LineFormatter = std::function<std::string(const tarvel2d::LogEntry&)>;

    static constexpr std::uintmax_t DefaultSizeLimit = 1048576;
    static constexpr int DefaultRolledFilesKept = 4;
    static constexpr size_t QueueCapacity = 10000;

    // Opens the file for appending (never through a symbolic link); an IOException when it
    // cannot be opened. Rolled files are always made new.
    RollingFileSink(std::filesystem::path path, std::string header, LineFormatter formatter,
                    FileErrorHandler onFileError, std::uintmax_t sizeLimit = DefaultSizeLimit,
                    int rolledFilesKept = DefaultRolledFilesKept);
    ~RollingFileSink();
    RollingFileSink(const RollingFileSink&) = delete;
    RollingFileSink& operator=(const RollingFileSink&) = delete;

    void Enqueue(const tarvel2d::LogEntry& entry);
    // Waits until every queued entry is written and the file is flushed.
    void Flush();
    // Writes what is queued, then stops the worker and closes the file. Later entries are dropped.
    void Dispose();

    // The file being written now (empty once writing has stopped).
    std::filesystem::path CurrentPath() const;

private:
    void Work();
    void WriteLine(const std::string& line);
    // exclusive: the file must not exist yet. Writes the header into an empty file.
    bool Open(const std::filesystem::path& path, bool exclusive);
    void Close();
    bool Put(const std::string& text);
    void RollOver();
    void SwitchAfterError();
    std::filesystem::path RolledPath(int index) const;

    std::filesystem::path basePath_;
    std::string header_;
    LineFormatter formatter_;
    FileErrorHandler onFileError_;
    std::uintmax_t sizeLimit_;
    int rolledFilesKept_;

    // Worker side.
    std::FILE* file_ = nullptr;
    std::uintmax_t written_ = 0;
    int rolls_ = 0;
    std::vector<std::filesystem::path> rolled_;

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<tarvel2d::LogEntry> queue_;
    std::filesystem::path current_;
    bool busy_ = false;
    bool stopping_ = false;
    bool disposed_ = false;
    std::thread worker_;
};

} // namespace lumbrix
