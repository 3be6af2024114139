/*
 * Writes formatted log lines to a file on its own thread. Enqueue adds to a bounded queue under
 * lock_; Work swaps the queue into a batch and writes it without the lock; Flush waits until the
 * queue is empty and the worker idle. A line that would push the file past sizeLimit_ rolls over
 * to a "_NNN" file, deleting the oldest beyond rolledFilesKept_. An open or write failure asks
 * onFileError_ for a replacement path. The file fields are used by the constructor, then only by
 * the worker, then by Dispose after the join; current_ is guarded by lock_.
 */
#include "backends/diagnostics/RollingFileSink.h"

#include "engine/util/Exceptions.h"
#include "engine/util/LogEntryFormat.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace lumbrix {

namespace fs = std::filesystem;

RollingFileSink::RollingFileSink(fs::path path, std::string header, LineFormatter formatter,
                                 FileErrorHandler onFileError, std::uintmax_t sizeLimit, int rolledFilesKept)
    : basePath_(std::move(path)), header_(std::move(header)), formatter_(std::move(formatter)),
      onFileError_(std::move(onFileError)), sizeLimit_(sizeLimit), rolledFilesKept_(rolledFilesKept) {
    // Opened without O_EXCL because the caller has already created it; a failure throws so the
    // caller can fall back.
    if (!Open(basePath_, false)) {
        throw tarvel2d::IOException("Could not open the log file '" + basePath_.string() + "'.");
    }
    // Started last, so the worker sees the opened file.
    worker_ = std::thread([this] { Work(); });
}

RollingFileSink::~RollingFileSink() {
    Dispose();
}

void RollingFileSink::Enqueue(const tarvel2d::LogEntry& entry) {
    std::unique_lock guard(lock_);
    // Producers block while the queue holds QueueCapacity entries; once stopping, entries are
    // dropped.
    changed_.wait(guard, [this] { return stopping_ || queue_.size() < QueueCapacity; });
    if (stopping_) {
        return;
    }
    queue_.push_back(entry);
    changed_.notify_all();
}

void RollingFileSink::Flush() {
    std::unique_lock guard(lock_);
    // Also returns once disposed, so a Flush during or after Dispose does not hang.
    changed_.wait(guard, [this] { return (queue_.empty() && !busy_) || disposed_; });
}

void RollingFileSink::Dispose() {
    {
        std::lock_guard guard(lock_);
        if (disposed_) {
            return;
        }
        disposed_ = true;
        // The worker returns only when the queue is empty, so entries already queued are still
        // written before the join returns.
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
    Close();
    std::lock_guard guard(lock_);
    current_.clear();
    changed_.notify_all();
}

void RollingFileSink::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

bool RollingFileSink::Put(const std::string& text) {
    // Flushed after each line so that a failure shows at once; a short write also counts as a
    // failure.
    return std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0;
}

fs::path RollingFileSink::CurrentPath() const {
    std::lock_guard guard(lock_);
    return current_;
}

void RollingFileSink::Work() {
    std::deque<tarvel2d::LogEntry> batch;
    for (;;) {
        {
            std::unique_lock guard(lock_);
            // Cleared and signalled so that a waiting Flush can return once the queue is empty.
            busy_ = false;
            changed_.notify_all();
            changed_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return;
            }
            // Swapped out so that producers can keep enqueuing while the batch is written.
            batch.swap(queue_);
            busy_ = true;
            changed_.notify_all();
        }
        for (const tarvel2d::LogEntry& entry : batch) {
            WriteLine(formatter_(entry));
        }
        batch.clear();
        if (file_ != nullptr) {
            std::fflush(file_);
        }
    }
}

void RollingFileSink::WriteLine(const std::string& line) {
    if (file_ == nullptr) {
        return;
    }
    std::uintmax_t size = line.size() + 1;
    // Skipped while written_ is 0, so a line larger than the limit still goes into a fresh file
    // instead of rolling again. With limit 100, written 90 and a 20-character line (21 with the
    // line feed), 111 > 100 rolls over.
    if (written_ > 0 && written_ + size > sizeLimit_) {
        RollOver();
        if (file_ == nullptr) {
            return;
        }
    }
    const std::string text = line + '\n';
    if (!Put(text)) {
        // After a successful switch the line is tried once more in the new file.
        SwitchAfterError();
        if (file_ == nullptr) {
            return;
        }
        Put(text);
    }
    written_ += size;
}

bool RollingFileSink::Open(const fs::path& path, bool exclusive) {
    Close();
    // Never through a link: a rolled file is made new (an existing one, a link included, is a
    // file error), and the run's own file, made new by the caller, is opened only as itself.
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_NOFOLLOW);
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        return false;
    }
    file_ = ::fdopen(fd, "ab");
    if (file_ == nullptr) {
        ::close(fd);
        return false;
    }
    // A new or empty file gets the redacted header. A file that already has content, such as the
    // run's file holding the header from its reservation, does not.
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end <= 0) {
        if (!Put(tarvel2d::LogEntryFormat::Redact(header_) + '\n')) {
            Close();
            return false;
        }
    }
    // Taken from the real size, so the header counts toward the limit.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    written_ = size > 0 ? static_cast<std::uintmax_t>(size) : 0;
    std::lock_guard guard(lock_);
    current_ = path;
    return true;
}

fs::path RollingFileSink::RolledPath(int index) const {
    char suffix[16];
    // Index 1 gives "_001", so base "lumbrix-X.log" becomes "lumbrix-X_001.log"; index 1000 gives
    // "_1000".
    std::snprintf(suffix, sizeof suffix, "_%03d", index);
    fs::path rolled = basePath_;
    rolled.replace_filename(basePath_.stem().string() + suffix + basePath_.extension().string());
    return rolled;
}

void RollingFileSink::RollOver() {
    ++rolls_;
    fs::path next = RolledPath(rolls_);
    // Exclusive, so an existing file or link at the rolled name is treated as a file error.
    if (!Open(next, true)) {
        SwitchAfterError();
        return;
    }
    rolled_.push_back(next);
    // Only rolled files are deleted here, oldest first; the base file is never removed.
    while (static_cast<int>(rolled_.size()) > rolledFilesKept_) {
        std::error_code ignored;
        fs::remove(rolled_.front(), ignored);
        rolled_.erase(rolled_.begin());
    }
}

void RollingFileSink::SwitchAfterError() {
    fs::path failed = CurrentPath();
    Close();
    // Given the path that failed. With no handler, or no path returned, file_ stays null and
    // WriteLine drops every later line.
    std::optional<fs::path> next = onFileError_ ? onFileError_(failed) : std::nullopt;
    if (next && Open(*next, false)) {
        // The new file becomes the base for later rolls, which count from _001 again.
        basePath_ = *next;
        rolls_ = 0;
        rolled_.clear();
        return;
    }
    Close();
    std::lock_guard guard(lock_);
    current_.clear();
}

} // namespace lumbrix
