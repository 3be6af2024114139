#pragma once

namespace lumbrix {

// What the program was built as; the log header and the crash report name it.
struct BuildInfo {
    static const char* Version();
    static const char* BuildType();
};

} // namespace lumbrix
