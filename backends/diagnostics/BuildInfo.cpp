/*
 * Reports the version string the build defines, with a fallback when it defines none, and names
 * the build Release or Debug by whether NDEBUG is set.
 */
#include "backends/diagnostics/BuildInfo.h"

namespace lumbrix {

#ifndef LUMBRIX_VERSION
#define LUMBRIX_VERSION "0.1.0"
#endif

const char* BuildInfo::Version() {
    return LUMBRIX_VERSION;
}

std::string BuildInfo::VersionName() {
    const char* version = Version();
    return (version != nullptr && *version != '\0') ? version : "unknown";
}

const char* BuildInfo::BuildType() {
#ifdef NDEBUG
    return "Release";
#else
    return "Debug";
#endif
}

} // namespace lumbrix
