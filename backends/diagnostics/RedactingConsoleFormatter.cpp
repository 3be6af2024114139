/*
 * Formats console lines with the shared Compose format and can wrap the bracketed level in ANSI
 * bold and colour codes. The one-argument Write decides on colour through ShouldColor. That check
 * reads NO_COLOR once per process and tests whether the stream this level goes to is a terminal,
 * matching LoggerFactory's routing of Error and above to standard error.
 */
#include "backends/diagnostics/RedactingConsoleFormatter.h"

#include "engine/util/Exceptions.h"
#include "engine/util/LogEntryFormat.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace lumbrix {

using tarvel2d::LogLevel;

namespace {

// Error and Critical get a red background; the other levels change only the foreground, and Trace
// and Debug share one colour.
const char* ColorCode(LogLevel level) {
    switch (level) {
    case LogLevel::Trace:
    case LogLevel::Debug:
        return "\x1b[37m";
    case LogLevel::Information:
        return "\x1b[32m";
    case LogLevel::Warning:
        return "\x1b[33m";
    case LogLevel::Error:
        return "\x1b[41m\x1b[30m";
    case LogLevel::Critical:
        return "\x1b[41m\x1b[37m";
    default:
        return "\x1b[39m";
    }
}

bool NoColor() {
    // Static, so NO_COLOR is read once per process; later changes to it are ignored.
    static const bool noColor = RedactingConsoleFormatter::NoColorFrom(std::getenv("NO_COLOR"));
    return noColor;
}

} // namespace

void RedactingConsoleFormatter::Write(const tarvel2d::LogEntry& entry, std::ostream* textWriter) {
    Write(entry, textWriter, ShouldColor(entry.Level));
}

void RedactingConsoleFormatter::Write(const tarvel2d::LogEntry& entry, std::ostream* textWriter,
                                      bool colored) {
    if (textWriter == nullptr) {
        throw tarvel2d::ArgumentNullException("textWriter");
    }
    std::string line = tarvel2d::LogEntryFormat::Compose(entry.Time, entry.Level, entry.Category,
                                                         entry.Message, entry.Exception);
    if (colored) {
        line = ColorLevel(line, entry.Level);
    }
    *textWriter << line << '\n';
}

std::string RedactingConsoleFormatter::ColorLevel(std::string_view line, LogLevel level) {
    std::string token = std::string("[") + tarvel2d::LogLevelName(level) + "]";
    // Only the first match is coloured. If the line lacks the token, it is returned unchanged.
    size_t at = line.find(token);
    if (at == std::string_view::npos) {
        return std::string(line);
    }
    std::string out(line.substr(0, at));
    out += "\x1b[1m";
    out += ColorCode(level);
    out += token;
    // Resets foreground, background and bold, so the rest of the line is plain.
    out += "\x1b[39m\x1b[49m\x1b[22m";
    out += line.substr(at + token.size());
    return out;
}

bool RedactingConsoleFormatter::ShouldColor(LogLevel level) {
    return ShouldColor(level, NoColor(), isatty(STDOUT_FILENO) == 0, isatty(STDERR_FILENO) == 0);
}

bool RedactingConsoleFormatter::ShouldColor(LogLevel level, bool noColor, bool outputRedirected,
                                            bool errorRedirected) {
    if (noColor) {
        return false;
    }
    // Error and above check standard error, the rest check standard output. With stdout piped and
    // stderr on a terminal, a Warning is plain and an Error is coloured.
    return level >= LogLevel::Error ? !errorRedirected : !outputRedirected;
}

} // namespace lumbrix
