#pragma once

#include "tests/support/Needs.h"
#include "tests/support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <memory>

namespace lumbrix::test {

// A suite of program runs sharing one private 1280 x 720 X server.
class ProgramDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display_ = std::make_unique<XvfbDisplay>("1280x720x24"); }
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override {
        LUMBRIX_NEEDS(display_->Running(), "an X server: " << display_->Problem());
    }

    static inline std::unique_ptr<XvfbDisplay> display_;
};

} // namespace lumbrix::test
