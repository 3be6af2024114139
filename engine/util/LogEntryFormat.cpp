/*
 * Turns a log entry into one line of text and hides the current user's names in it. Compose writes
 * a local timestamp, the level and the category before the message, puts any exception text on a
 * new line, and then runs Redact over the whole result. Redact replaces, ignoring letter case,
 * each name from UserNames, which reads the account and home folder once per process and expands
 * them through BuildUserNames.
 */
#include "engine/util/LogEntryFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <pwd.h>
#include <unistd.h>

namespace tarvel2d {

namespace {

char FoldCase(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

// Scans left to right and jumps past each match, so text already replaced is never scanned again.
std::string ReplaceIgnoringCase(std::string_view text, std::string_view name) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (i + name.size() <= text.size() && SameIgnoringCase(text.substr(i, name.size()), name)) {
            out += LogEntryFormat::Replacement;
            i += name.size();
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

// Reads the account and home folder once; any failure leaves nothing to redact.
std::vector<std::string> ProcessUserNames() {
    passwd entry{};
    passwd* found = nullptr;
    // The buffer holds the string fields of the passwd entry; if they need more room, getpwuid_r
    // fails and nothing is redacted.
    std::vector<char> buffer(16384);
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_name == nullptr) {
        return {};
    }
    // HOME takes precedence; the account's own home folder is used only when HOME is unset or
    // empty.
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        home = found->pw_dir;
    }
    if (home == nullptr) {
        return {};
    }
    return LogEntryFormat::BuildUserNames(found->pw_name, home);
}

} // namespace

std::vector<std::string> LogEntryFormat::BuildUserNames(std::string_view accountName,
                                                        std::string_view homeFolder) {
    std::vector<std::string> names;
    auto add = [&names](std::string_view candidate) {
        // Candidates shorter than three characters or entirely blank are skipped, and duplicates
        // that differ only in letter case are kept once.
        if (candidate.size() < 3 || IsBlank(candidate)) {
            return;
        }
        for (const std::string& known : names) {
            if (SameIgnoringCase(known, candidate)) {
                return;
            }
        }
        names.emplace_back(candidate);
    };
    add(accountName);
    std::string_view home = homeFolder;
    // Trailing slashes are stripped first, so "/home/player1/" yields its last element, "player1".
    while (!home.empty() && home.back() == '/') {
        home.remove_suffix(1);
    }
    if (!home.empty()) {
        size_t slash = home.find_last_of('/');
        add(slash == std::string_view::npos ? home : home.substr(slash + 1));
    }
    // count fixes the loop to the names present before shortening, so a shortened form is never
    // shortened again. Example: "longaccount" (11 characters) adds "longac~".
    size_t count = names.size();
    for (size_t i = 0; i < count; ++i) {
        if (names[i].size() > 8) {
            std::string shortened = names[i].substr(0, 6) + "~";
            add(shortened);
        }
    }
    // Longest first, so a name is replaced before any shorter name it contains; stable_sort keeps
    // names of equal length in their order.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return names;
}

const std::vector<std::string>& LogEntryFormat::UserNames() {
    static const std::vector<std::string> names = ProcessUserNames();
    return names;
}

std::string LogEntryFormat::Redact(std::string_view text, const std::vector<std::string>& userNames) {
    std::string out(text);
    for (const std::string& name : userNames) {
        out = ReplaceIgnoringCase(out, name);
    }
    return out;
}

std::string LogEntryFormat::Redact(std::string_view text) {
    return Redact(text, UserNames());
}

std::string LogEntryFormat::FormatRoundTrip(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    auto sinceEpoch = time.time_since_epoch();
    auto wholeSeconds = floor<seconds>(sinceEpoch);
    // The part below a second, in 100-nanosecond units, is written as seven digits. floor keeps it
    // non-negative for times before the epoch.
    long long ticks = duration_cast<nanoseconds>(sinceEpoch - wholeSeconds).count() / 100;
    std::time_t seconds = static_cast<std::time_t>(wholeSeconds.count());
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is the local offset from UTC in seconds, written as sign, hours and minutes; for
    // example, -19800 gives "-05:30".
    long offset = local.tm_gmtoff;
    char sign = offset < 0 ? '-' : '+';
    if (offset < 0) {
        offset = -offset;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%c%02ld:%02ld",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, ticks, sign, offset / 3600, (offset % 3600) / 60);
    return text;
}

std::string LogEntryFormat::Compose(std::chrono::system_clock::time_point time, LogLevel level,
                                    std::string_view category, std::string_view message,
                                    const std::optional<std::string>& exception) {
    std::string text = FormatRoundTrip(time);
    text += " [";
    text += LogLevelName(level);
    text += "] ";
    text += category;
    text += ' ';
    text += message;
    if (exception) {
        text += '\n';
        text += *exception;
    }
    // Redaction runs over the whole composed line, so names in the category or the exception text
    // are replaced too.
    return Redact(text);
}

std::string LogEntryFormat::Compose(LogLevel level, std::string_view category, std::string_view message,
                                    const std::optional<std::string>& exception) {
    return Compose(std::chrono::system_clock::now(), level, category, message, exception);
}

} // namespace tarvel2d
