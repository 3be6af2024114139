#pragma once

#include "engine/util/Log.h"
#include "backends/diagnostics/RollingFileSink.h"

#include <memory>
#include <mutex>
#include <ostream>

namespace lumbrix {

// The program's logger factory: a console sink (errors and above to standard error) and an
// optional file sink, each with its own minimum level.
class LoggerFactory final : public tarvel2d::ILoggerFactory {
public:
    LoggerFactory(tarvel2d::LogLevel consoleLevel, tarvel2d::LogLevel fileLevel,
                  std::unique_ptr<RollingFileSink> fileSink, std::ostream* output, std::ostream* error);
    ~LoggerFactory() override;

    bool IsEnabled(const std::string& category, tarvel2d::LogLevel level) const override;
    void Write(const tarvel2d::LogEntry& entry) override;

    bool HasFileSink() const { return fileSink_ != nullptr; }
    // Waits until the file holds every entry written so far.
    void Flush();
    // Flushes and closes the sinks; later entries go nowhere. A second call does nothing.
    void Dispose();

private:
    tarvel2d::LogLevel consoleLevel_;
    tarvel2d::LogLevel fileLevel_;
    std::unique_ptr<RollingFileSink> fileSink_;
    std::ostream* output_;
    std::ostream* error_;
    std::mutex consoleLock_;
    bool disposed_ = false;
};

} // namespace lumbrix
