#pragma once

// What every test program's main does (tests/support/main/): the environment the tests expect, then
// every test the command line picks.

namespace lumbrix::test {

int RunTests(int argc, char** argv);

} // namespace lumbrix::test
