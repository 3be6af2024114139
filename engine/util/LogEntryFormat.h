#pragma once

#include "engine/util/Log.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel2d {

// The one line format every sink writes, and the removal of the user's name from it.
class LogEntryFormat {
public:
    static constexpr const char* Replacement = "[redactedUsername]";

    // Time (round-trip, 7 fraction digits, UTC offset), " [Level] ", category, " ", message, and
    // the exception after one line feed when there is one; redacted; no line end.
    static std::string Compose(LogLevel level, std::string_view category, std::string_view message,
                               const std::optional<std::string>& exception = std::nullopt);
    static std::string Compose(std::chrono::system_clock::time_point time, LogLevel level,
                               std::string_view category, std::string_view message,
                               const std::optional<std::string>& exception = std::nullopt);

    // The local time in the round-trip form "2026-03-14T09:26:53.5897932+01:00".
    static std::string FormatRoundTrip(std::chrono::system_clock::time_point time);

    // Every known user name replaced, longest first, ignoring case.
    static std::string Redact(std::string_view text);
    static std::string Redact(std::string_view text, const std::vector<std::string>& userNames);

    // The names of this process's user, built once.
    static const std::vector<std::string>& UserNames();
    // The list for an account name and home folder (either may be empty).
    static std::vector<std::string> BuildUserNames(std::string_view accountName, std::string_view homeFolder);
};

} // namespace tarvel2d
