/*
 * Log lines are written to a file by a worker thread of their own, so callers only queue entries.
 * The state shared between threads (the queue, the busy, stopping and disposed flags and the
 * current path) is guarded by lock_, and a single condition variable wakes producers, the worker
 * and Flush waiters alike. The file itself, with its written size and rolled files, is touched by
 * the constructor before the worker starts and by the worker afterwards. When a file would pass
 * the size limit, writing moves to a numbered file, and only the newest few of those are kept. A
 * failed write asks onFileError_ for another path.
 */
#include "platform/diagnostics/RollingFileSink.h"

#include "engine/util/Exceptions.h"
#include "engine/util/LogEntryFormat.h"

#include <cstdio>
#include <system_error>

namespace lumbrix {

namespace fs = std::filesystem;

RollingFileSink::RollingFileSink(fs::path path, std::string header, LineFormatter formatter,
                                 FileErrorHandler onFileError, std::uintmax_t sizeLimit, int rolledFilesKept)
    : basePath_(std::move(path)), header_(std::move(header)), formatter_(std::move(formatter)),
      onFileError_(std::move(onFileError)), sizeLimit_(sizeLimit), rolledFilesKept_(rolledFilesKept) {
    // The file is opened before the worker exists, so a bad path throws here and no thread is left
    // running.
    if (!Open(basePath_)) {
        throw tarvel2d::IOException("Could not open the log file '" + basePath_.string() + "'.");
    }
    worker_ = std::thread([this] { Work(); });
}

RollingFileSink::~RollingFileSink() {
    Dispose();
}

void RollingFileSink::Enqueue(const tarvel2d::LogEntry& entry) {
    std::unique_lock guard(lock_);
    // A full queue blocks the caller until the worker takes a batch; once stopping, the entry is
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
    // Waiting on busy_ too makes Flush return only after the last batch is written, not merely
    // taken; disposed_ keeps it from waiting forever once the worker has ended.
    changed_.wait(guard, [this] { return (queue_.empty() && !busy_) || disposed_; });
}

void RollingFileSink::Dispose() {
    {
        std::lock_guard guard(lock_);
        if (disposed_) {
            return;
        }
        disposed_ = true;
        // stopping_ wakes every wait, while disposed_ makes a second Dispose return at once.
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
    file_.close();
    std::lock_guard guard(lock_);
    current_.clear();
    changed_.notify_all();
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
            // busy_ is cleared before waiting, so a Flush blocked on an empty queue sees the
            // worker idle.
            busy_ = false;
            changed_.notify_all();
            changed_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
            // The worker returns only once the queue is empty, so entries queued before Dispose
            // are still written.
            if (queue_.empty()) {
                return;
            }
            // The whole queue is taken under the lock and written outside it, so producers never
            // wait on the disk.
            batch.swap(queue_);
            busy_ = true;
            changed_.notify_all();
        }
        for (const tarvel2d::LogEntry& entry : batch) {
            WriteLine(formatter_(entry));
        }
        batch.clear();
        if (file_.is_open()) {
            file_.flush();
        }
    }
}

void RollingFileSink::WriteLine(const std::string& line) {
    if (!file_.is_open()) {
        return;
    }
    // The size counts the newline. With a limit of 1000, 990 bytes written and a 12-character
    // line, 990 + 13 > 1000 rolls over. written_ > 0 lets an oversized line still go into a fresh
    // file.
    std::uintmax_t size = line.size() + 1;
    if (written_ > 0 && written_ + size > sizeLimit_) {
        RollOver();
        if (!file_.is_open()) {
            return;
        }
    }
    file_ << line << '\n';
    file_.flush();
    // After a failed write, the line is tried once more in the file the error handler gave.
    if (!file_) {
        SwitchAfterError();
        if (!file_.is_open()) {
            return;
        }
        file_ << line << '\n';
        file_.flush();
    }
    written_ += size;
}

bool RollingFileSink::Open(const fs::path& path) {
    file_.close();
    file_.clear();
    std::error_code error;
    // Only a new or empty file gets the header, so a file that is reopened to append keeps its
    // first header only.
    bool fresh = !fs::exists(path, error) || fs::file_size(path, error) == 0;
    file_.open(path, std::ios::out | std::ios::app | std::ios::binary);
    if (!file_.is_open()) {
        return false;
    }
    if (fresh) {
        file_ << tarvel2d::LogEntryFormat::Redact(header_) << '\n';
        file_.flush();
        if (!file_) {
            file_.close();
            return false;
        }
    }
    // Counting from the file's real size makes an appended file's old contents count toward the
    // limit.
    written_ = fs::file_size(path, error);
    if (error) {
        written_ = 0;
    }
    std::lock_guard guard(lock_);
    current_ = path;
    return true;
}

fs::path RollingFileSink::RolledPath(int index) const {
    char suffix[16];
    // For example, a base of game.log with index 7 gives game_007.log.
    std::snprintf(suffix, sizeof suffix, "_%03d", index);
    fs::path rolled = basePath_;
    rolled.replace_filename(basePath_.stem().string() + suffix + basePath_.extension().string());
    return rolled;
}

void RollingFileSink::RollOver() {
    // Numbering starts at 1. The base file is never listed in rolled_, so pruning never removes
    // it.
    ++rolls_;
    fs::path next = RolledPath(rolls_);
    if (!Open(next)) {
        SwitchAfterError();
        return;
    }
    rolled_.push_back(next);
    // rolled_ is oldest first: with 3 kept, the fourth roll deletes the _001 file.
    while (static_cast<int>(rolled_.size()) > rolledFilesKept_) {
        std::error_code ignored;
        fs::remove(rolled_.front(), ignored);
        rolled_.erase(rolled_.begin());
    }
}

void RollingFileSink::SwitchAfterError() {
    fs::path failed = CurrentPath();
    file_.close();
    // On success the new path becomes the base and numbering restarts; otherwise no file stays
    // open and WriteLine drops lines.
    std::optional<fs::path> next = onFileError_ ? onFileError_(failed) : std::nullopt;
    if (next && Open(*next)) {
        basePath_ = *next;
        rolls_ = 0;
        rolled_.clear();
        return;
    }
    file_.close();
    std::lock_guard guard(lock_);
    current_.clear();
}

} // namespace lumbrix
