/*
 * Implements the logging facade. A process-wide FacadeState holds the installed factory and a
 * cache of Logger handles by category, and SetFactory replaces it as a whole under a global lock.
 * Log::For takes a snapshot of that state and finds or makes the logger under the state's own
 * lock. A Logger writes by checking IsEnabled, rendering its template, stamping the time and
 * handing one LogEntry to its factory.
 */
#include "engine/util/Log.h"

#include "engine/util/Invariant.h"
#include "engine/util/TypeName.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <typeinfo>

namespace tarvel2d {

namespace {

// Installed when no factory is given. It reports every level disabled, so Logger::Write returns
// before collecting or rendering anything.
class DiscardingFactory final : public ILoggerFactory {
public:
    bool IsEnabled(const std::string&, LogLevel) const override { return false; }
    void Write(const LogEntry&) override {}
};

// One installed factory with its cache of loggers; replaced as a whole.
struct FacadeState {
    std::shared_ptr<ILoggerFactory> Factory;
    // Guards only Loggers; the pointer to the state itself is guarded by CurrentLock.
    std::mutex Lock;
    std::map<std::string, Logger, std::less<>> Loggers;
};

// Function-local statics are built on first use, so the lock and the default state do not depend
// on static initialisation order across files.
std::mutex& CurrentLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<FacadeState>& CurrentState() {
    static std::shared_ptr<FacadeState> state = [] {
        auto made = std::make_shared<FacadeState>();
        made->Factory = std::make_shared<DiscardingFactory>();
        return made;
    }();
    return state;
}

// Copies the shared_ptr under the lock, so the caller's snapshot stays alive even if SetFactory
// swaps in a new state right after.
std::shared_ptr<FacadeState> TakeState() {
    std::lock_guard guard(CurrentLock());
    return CurrentState();
}

} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Trace:
        return "Trace";
    case LogLevel::Debug:
        return "Debug";
    case LogLevel::Information:
        return "Information";
    case LogLevel::Warning:
        return "Warning";
    case LogLevel::Error:
        return "Error";
    case LogLevel::Critical:
        return "Critical";
    case LogLevel::None:
        return "None";
    }
    return "None";
}

std::string ExceptionTypeName(const std::exception& error) {
    return TypeName(typeid(error));
}

std::string DescribeException(const std::exception& error) {
    return ExceptionTypeName(error) + ": " + error.what();
}

// An exception_ptr can only be inspected by rethrowing it. A null pointer gives an empty string,
// and an exception not derived from std::exception gives "Unknown exception".
std::string DescribeException(const std::exception_ptr& error) {
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return DescribeException(caught);
    } catch (...) {
        return "Unknown exception";
    }
}

LogValue::LogValue(int value) : Text(std::to_string(value)) {}
LogValue::LogValue(long value) : Text(std::to_string(value)) {}
LogValue::LogValue(long long value) : Text(std::to_string(value)) {}
LogValue::LogValue(unsigned value) : Text(std::to_string(value)) {}
LogValue::LogValue(unsigned long value) : Text(std::to_string(value)) {}
LogValue::LogValue(unsigned long long value) : Text(std::to_string(value)) {}
LogValue::LogValue(float value) : Text(Invariant::FormatFloat(value)) {}
LogValue::LogValue(double value) : Text(Invariant::FormatDouble(value)) {}

// Example: "{A} of {{{B}}}" with values x and y renders as "x of {y}": "{A}" takes x, "{{" gives
// '{', "{B}" takes y and "}}" gives '}'.
std::string RenderLogTemplate(std::string_view messageTemplate, const std::vector<LogValue>& values) {
    std::string out;
    out.reserve(messageTemplate.size() + 16);
    size_t next = 0;
    size_t i = 0;
    while (i < messageTemplate.size()) {
        char c = messageTemplate[i];
        if (c == '{' && i + 1 < messageTemplate.size() && messageTemplate[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        if (c == '}' && i + 1 < messageTemplate.size() && messageTemplate[i + 1] == '}') {
            out += '}';
            i += 2;
            continue;
        }
        if (c == '{') {
            size_t close = messageTemplate.find('}', i + 1);
            // A '{' with no later '}' is copied as a plain character, and scanning goes on after
            // it.
            if (close != std::string_view::npos) {
                if (next < values.size()) {
                    out += values[next].Text;
                } else {
                    out.append(messageTemplate.substr(i, close - i + 1));
                }
                ++next;
                i = close + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

struct Logger::State {
    std::string Category;
    std::shared_ptr<ILoggerFactory> Factory;
};

// State is immutable and shared, so copying a Logger only copies a pointer, and SameAs compares
// that pointer.
Logger::Logger(std::string category, std::shared_ptr<ILoggerFactory> factory)
    : state_(std::make_shared<const State>(State{std::move(category), std::move(factory)})) {}

const std::string& Logger::Category() const {
    static const std::string empty;
    return state_ ? state_->Category : empty;
}

// A default-constructed logger, or one with a null factory, is never enabled, and None is rejected
// before the factory is asked.
bool Logger::IsEnabled(LogLevel level) const {
    return state_ && state_->Factory && level != LogLevel::None &&
           state_->Factory->IsEnabled(state_->Category, level);
}

void Logger::WriteRendered(LogLevel level, const LogEventId& event, std::string_view messageTemplate,
                           const std::vector<LogValue>& values, std::optional<std::string> exception) const {
    if (!IsEnabled(level)) {
        return;
    }
    LogEntry entry;
    entry.Level = level;
    entry.Category = state_->Category;
    entry.Event = event;
    entry.Template = std::string(messageTemplate);
    entry.Message = RenderLogTemplate(messageTemplate, values);
    entry.Exception = std::move(exception);
    entry.Time = std::chrono::system_clock::now();
    state_->Factory->Write(entry);
}

Logger Log::For(const std::string& category) {
    std::shared_ptr<FacadeState> state = TakeState();
    std::lock_guard guard(state->Lock);
    auto found = state->Loggers.find(category);
    if (found != state->Loggers.end()) {
        return found->second;
    }
    Logger made(category, state->Factory);
    state->Loggers.emplace(category, made);
    return made;
}

void Log::SetFactory(std::shared_ptr<ILoggerFactory> factory) {
    auto made = std::make_shared<FacadeState>();
    // A null factory is replaced by the discarding one, so loggers made by For always get a
    // factory.
    made->Factory = factory ? std::move(factory) : std::make_shared<DiscardingFactory>();
    // The new state is built before the lock is taken, so the lock covers only the swap; the old
    // state is freed once its last snapshot is released.
    std::lock_guard guard(CurrentLock());
    CurrentState() = std::move(made);
}

std::shared_ptr<ILoggerFactory> Log::Factory() {
    return TakeState()->Factory;
}

} // namespace tarvel2d
