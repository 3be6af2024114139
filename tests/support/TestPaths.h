#pragma once
// Where the tests find the build's outputs, the sources and the fixtures. The folders are compiled into
// one source only (TestPaths.cpp), so every other test object is the same in any clone and the compiler
// cache can share it; this header is included into every test source by the build.
#include <string>

namespace lumbrix::test {
const std::string& BuildDir();
const std::string& SourceDir();
const std::string& FixturesDir();
}  // namespace lumbrix::test

#define LUMBRIX_BUILD_DIR (::lumbrix::test::BuildDir())
#define LUMBRIX_SOURCE_DIR (::lumbrix::test::SourceDir())
#define LUMBRIX_FIXTURES_DIR (::lumbrix::test::FixturesDir())
