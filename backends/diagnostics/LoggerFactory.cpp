/*
 * Routes each entry to a console stream and, when present, to the file sink, each with its own
 * minimum level. Console lines go out under consoleLock_: Error and above go to the error stream,
 * the rest to the output stream, and each line is flushed at once. File entries are queued to the
 * sink outside that lock. Dispose sets disposed_ under the same lock, so later writes are dropped;
 * a second call returns at once, and the destructor calls it too.
 */
#include "backends/diagnostics/LoggerFactory.h"

#include "backends/diagnostics/RedactingConsoleFormatter.h"

#include <algorithm>

namespace lumbrix {

using tarvel2d::LogLevel;

LoggerFactory::LoggerFactory(LogLevel consoleLevel, LogLevel fileLevel,
                             std::unique_ptr<RollingFileSink> fileSink, std::ostream* output,
                             std::ostream* error)
    : consoleLevel_(consoleLevel), fileLevel_(fileLevel), fileSink_(std::move(fileSink)), output_(output),
      error_(error) {}

LoggerFactory::~LoggerFactory() {
    Dispose();
}

bool LoggerFactory::IsEnabled(const std::string&, LogLevel level) const {
    if (level == LogLevel::None) {
        return false;
    }
    // An entry is enabled if either sink would take it. For example, console Warning with file
    // Debug makes Debug enabled, because the file wants it.
    LogLevel minimum = fileSink_ ? std::min(consoleLevel_, fileLevel_) : consoleLevel_;
    return level >= minimum;
}

void LoggerFactory::Write(const tarvel2d::LogEntry& entry) {
    if (entry.Level == LogLevel::None) {
        return;
    }
    {
        std::lock_guard guard(consoleLock_);
        // After Dispose the entry is dropped for both sinks, since this return comes before the
        // file enqueue.
        if (disposed_) {
            return;
        }
        if (entry.Level >= consoleLevel_) {
            std::ostream* writer = entry.Level >= LogLevel::Error ? error_ : output_;
            if (writer != nullptr) {
                RedactingConsoleFormatter::Write(entry, writer);
                writer->flush();
            }
        }
    }
    // Enqueued outside consoleLock_ because Enqueue can block while the sink's queue is full.
    if (fileSink_ && entry.Level >= fileLevel_) {
        fileSink_->Enqueue(entry);
    }
}

void LoggerFactory::Flush() {
    if (fileSink_) {
        fileSink_->Flush();
    }
}

void LoggerFactory::Dispose() {
    {
        std::lock_guard guard(consoleLock_);
        if (disposed_) {
            return;
        }
        disposed_ = true;
        if (output_ != nullptr) {
            output_->flush();
        }
        if (error_ != nullptr) {
            error_->flush();
        }
    }
    // Disposed outside the lock because it joins the sink's writer thread.
    if (fileSink_) {
        fileSink_->Dispose();
    }
}

} // namespace lumbrix
