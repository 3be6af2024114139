/*
 * Returns the build, source and fixture folders compiled in as macros, each made once as a
 * function-local static string.
 */
#include "tests/support/TestPaths.h"

namespace lumbrix::test {
const std::string& BuildDir() {
    static const std::string folder = LUMBRIX_TEST_BUILD_DIR;
    return folder;
}
const std::string& SourceDir() {
    static const std::string folder = LUMBRIX_TEST_SOURCE_DIR;
    return folder;
}
const std::string& FixturesDir() {
    static const std::string folder = LUMBRIX_TEST_FIXTURES_DIR;
    return folder;
}
}  // namespace lumbrix::test
