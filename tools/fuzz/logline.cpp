// The log-line formatter: a message template with values, a category and an exception text are
// composed into one line, the user's names are removed, and the console colours the level. The
// parts are the input split at NUL bytes: account name, home folder, level, category, template,
// exception, values...
#include "engine/util/LogEntryFormat.h"
#include "backends/diagnostics/RedactingConsoleFormatter.h"
#include "tools/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <sstream>

using namespace tarvel2d;
using lumbrix::fuzz::Check;

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return out;
}

bool IsPlainName(const std::string& name) {
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = lumbrix::fuzz::Split(lumbrix::fuzz::AsText(data, size), '\0');
    parts.resize(std::max<size_t>(parts.size(), 6));
    const std::vector<std::string> names = LogEntryFormat::BuildUserNames(parts[0], parts[1]);
    const auto level =
        static_cast<LogLevel>((parts[2].empty() ? 0 : static_cast<unsigned char>(parts[2][0])) % 7);
    const std::vector<LogValue> values(parts.begin() + 6, parts.end());

    LogEntry entry;
    entry.Level = level;
    entry.Category = parts[3];
    entry.Template = parts[4];
    entry.Message = RenderLogTemplate(parts[4], values);
    if (!parts[5].empty()) {
        entry.Exception = parts[5];
    }
    entry.Time = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));

    const std::string line =
        LogEntryFormat::Compose(entry.Time, level, entry.Category, entry.Message, entry.Exception);
    const std::string redacted = LogEntryFormat::Redact(line, names);
    // A name of letters and digits that the replacement text does not hold cannot survive.
    const std::string lowerReplacement = Lower(LogEntryFormat::Replacement);
    const std::string lowerRedacted = Lower(redacted);
    for (const std::string& name : names) {
        if (IsPlainName(name) && lowerReplacement.find(Lower(name)) == std::string::npos) {
            Check(lowerRedacted.find(Lower(name)) == std::string::npos,
                  "the name '" + name + "' survived redaction");
        }
    }
    const std::string colored = lumbrix::RedactingConsoleFormatter::ColorLevel(redacted, level);
    Check(colored.size() >= redacted.size(), "colouring lost text");
    std::ostringstream console;
    lumbrix::RedactingConsoleFormatter::Write(entry, &console, true);
    lumbrix::RedactingConsoleFormatter::Write(entry, &console, false);
    return 0;
}
