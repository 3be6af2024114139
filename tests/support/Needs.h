#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace lumbrix::test {

// CI must run every test: there a test that cannot reach what it needs fails instead of skipping,
// so a machine without a display or a driver cannot pass by running nothing.
inline bool MustReachEverything() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

} // namespace lumbrix::test

// Ends the test when the condition is false: a failure naming what is missing under CI=true, a skip
// elsewhere. Usable in a test body and in SetUp.
#define LUMBRIX_NEEDS(condition, what)                                                                  \
    do {                                                                                               \
        if (!(condition)) {                                                                            \
            if (::lumbrix::test::MustReachEverything())                                                \
                GTEST_FAIL() << "cannot reach what this test needs (CI=true): " << what;              \
            else                                                                                       \
                GTEST_SKIP() << what;                                                                  \
        }                                                                                              \
    } while (false)
