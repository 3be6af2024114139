#pragma once

#include <string>

namespace lumbrix {

// What the program was built as; the log header and the crash report name it.
struct BuildInfo {
    static const char* Version();
    // The version as shown to people: "unknown" when the build has none.
    static std::string VersionName();
    static const char* BuildType();
};

} // namespace lumbrix
