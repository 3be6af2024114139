#pragma once

#include <string>

namespace lumbrix::test {

// A child program that never ends is stopped after this long. It guards against a hang only: no
// run comes near it on the busiest machine, so it never turns a slow run into a failure. The suites
// themselves stop after an hour (tests/CMakeLists.txt).
constexpr int ChildHangSeconds = 1800;

// The prefix of a shell command that applies it.
inline std::string HangGuard() {
    return "timeout " + std::to_string(ChildHangSeconds) + " ";
}

} // namespace lumbrix::test
