#pragma once

#include <string>
#include <string_view>

#include "content/levels/LevelValue.h"

namespace lumbrix {

// A plain, stable text of what a level holds, for probes and diagnostics: one "path = value" line
// per value below "items" and "levelProperties", in file order, list indexes as path segments.
class LevelDump {
public:
    static std::string Dump(const Level& level);
    // The lines of one value and everything below it, paths starting at `path`.
    static std::string Dump(const std::string& path, const LevelValue& value);

    // One value: null, "text" (quoted and escaped), point(X, Y), list[n], table[n] or level.
    static std::string ValueText(const LevelValue& value);

    // The text in double quotes; '"', '\' and control characters escaped.
    static std::string Quote(std::string_view text);

    // The text with control characters escaped, for path segments.
    static std::string Escape(std::string_view text);
};

} // namespace lumbrix
