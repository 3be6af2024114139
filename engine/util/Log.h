#pragma once

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarvel2d {

// Ordered; None is above every level and is never written.
enum class LogLevel { Trace = 0, Debug = 1, Information = 2, Warning = 3, Error = 4, Critical = 5, None = 6 };

// "Trace", "Debug", "Information", "Warning", "Error", "Critical", "None".
const char* LogLevelName(LogLevel level);

// A named event: the id is optional (0 when a caller only names the event).
struct LogEventId {
    int Id = 0;
    std::string Name;
    LogEventId() = default;
    LogEventId(const char* name) : Name(name) {}
    LogEventId(std::string name) : Name(std::move(name)) {}
    LogEventId(int id, std::string name) : Id(id), Name(std::move(name)) {}
};

// One written entry, as the sinks receive it. The time is taken when the entry is made,
// so a sink that writes later on its own thread still shows when it happened.
struct LogEntry {
    LogLevel Level = LogLevel::Information;
    std::string Category;
    LogEventId Event;
    std::string Template;
    std::string Message;
    std::optional<std::string> Exception;
    std::chrono::system_clock::time_point Time;
};

// What the platform installs: decides what is enabled and takes finished entries.
class ILoggerFactory {
public:
    virtual ~ILoggerFactory() = default;
    virtual bool IsEnabled(const std::string& category, LogLevel level) const = 0;
    virtual void Write(const LogEntry& entry) = 0;
};

// The text of a caught exception as the logs write it: the type's full name, ": " and the message.
std::string DescribeException(const std::exception& error);
std::string DescribeException(const std::exception_ptr& error);

// The full name of an exception's dynamic type ("tarvel2d::IOException").
std::string ExceptionTypeName(const std::exception& error);

// A value for a template placeholder, already in its invariant text form.
struct LogValue {
    std::string Text;
    LogValue(std::string text) : Text(std::move(text)) {}
    LogValue(std::string_view text) : Text(text) {}
    LogValue(const char* text) : Text(text != nullptr ? text : "(null)") {}
    LogValue(bool value) : Text(value ? "True" : "False") {}
    LogValue(char value) : Text(1, value) {}
    LogValue(int value);
    LogValue(long value);
    LogValue(long long value);
    LogValue(unsigned value);
    LogValue(unsigned long value);
    LogValue(unsigned long long value);
    LogValue(float value);
    LogValue(double value);
};

// Fills "{Name}" placeholders with the values in order ("{{" and "}}" are literal braces).
// A placeholder without a value stays as written; extra values are ignored.
std::string RenderLogTemplate(std::string_view messageTemplate, const std::vector<LogValue>& values);

// The logger of one category. A cheap handle: copies share the factory they were made from,
// so a logger taken before the factory was replaced keeps writing to the old one.
class Logger {
public:
    Logger() = default;
    Logger(std::string category, std::shared_ptr<ILoggerFactory> factory);

    const std::string& Category() const;
    bool IsEnabled(LogLevel level) const;
    // True when both handles are the same logger.
    bool SameAs(const Logger& other) const { return state_ == other.state_; }

    // Values fill the template in order; an argument derived from std::exception (or an
    // exception_ptr) is not a value but the entry's attached exception.
    template <typename... Args>
    void Write(LogLevel level, const LogEventId& event, std::string_view messageTemplate,
               Args&&... args) const {
        if (!IsEnabled(level)) {
            return;
        }
        std::vector<LogValue> values;
        values.reserve(sizeof...(Args));
        std::optional<std::string> exception;
        (Collect(values, exception, std::forward<Args>(args)), ...);
        WriteRendered(level, event, messageTemplate, values, std::move(exception));
    }

    template <typename... Args>
    void Trace(const LogEventId& event, std::string_view messageTemplate, Args&&... args) const {
        Write(LogLevel::Trace, event, messageTemplate, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void Debug(const LogEventId& event, std::string_view messageTemplate, Args&&... args) const {
        Write(LogLevel::Debug, event, messageTemplate, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void Info(const LogEventId& event, std::string_view messageTemplate, Args&&... args) const {
        Write(LogLevel::Information, event, messageTemplate, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void Warn(const LogEventId& event, std::string_view messageTemplate, Args&&... args) const {
        Write(LogLevel::Warning, event, messageTemplate, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void Error(const LogEventId& event, std::string_view messageTemplate, Args&&... args) const {
        Write(LogLevel::Error, event, messageTemplate, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void Critical(const LogEventId& event, std::string_view messageTemplate, Args&&... args) const {
        Write(LogLevel::Critical, event, messageTemplate, std::forward<Args>(args)...);
    }

    void WriteRendered(LogLevel level, const LogEventId& event, std::string_view messageTemplate,
                       const std::vector<LogValue>& values, std::optional<std::string> exception) const;

private:
    struct State;
    std::shared_ptr<const State> state_;

    template <typename T>
    static void Collect(std::vector<LogValue>& values, std::optional<std::string>& exception, T&& arg) {
        using Plain = std::remove_cvref_t<T>;
        if constexpr (std::is_base_of_v<std::exception, Plain>) {
            exception = DescribeException(arg);
        } else if constexpr (std::is_same_v<Plain, std::exception_ptr>) {
            if (arg) {
                exception = DescribeException(arg);
            }
        } else {
            values.emplace_back(std::forward<T>(arg));
        }
    }
};

// The process-wide facade. Starts with a factory that discards everything.
class Log {
public:
    // The logger of a category (compared exactly), made once per installed factory.
    static Logger For(const std::string& category);
    // Installs a factory; nullptr installs the discarding one. Loggers handed out before keep the old one.
    static void SetFactory(std::shared_ptr<ILoggerFactory> factory);
    static std::shared_ptr<ILoggerFactory> Factory();
};

} // namespace tarvel2d
