#pragma once

#include "engine/util/Log.h"

#include <ostream>
#include <string>
#include <string_view>

namespace lumbrix {

// Console lines in the shared line format, with the bracketed level coloured on terminals.
class RedactingConsoleFormatter {
public:
    static constexpr const char* Name = "lumbrix";

    // Writes one entry and a line end; a missing writer is an argument error naming "textWriter".
    static void Write(const tarvel2d::LogEntry& entry, std::ostream* textWriter);
    // Writes one entry as it would go to a terminal or not.
    static void Write(const tarvel2d::LogEntry& entry, std::ostream* textWriter, bool colored);

    // The line with its first "[Level]" wrapped in bold and the level's colour.
    static std::string ColorLevel(std::string_view line, tarvel2d::LogLevel level);

    // Colours are off with NO_COLOR, and for a stream that does not go to a terminal.
    static bool ShouldColor(tarvel2d::LogLevel level);
    static bool ShouldColor(tarvel2d::LogLevel level, bool noColor, bool outputRedirected,
                            bool errorRedirected);
    // Whether a value of NO_COLOR (or its absence) turns colours off.
    static bool NoColorFrom(const char* value) { return value != nullptr && *value != '\0'; }
};

} // namespace lumbrix
