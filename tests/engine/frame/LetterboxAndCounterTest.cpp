/*
 * Checks three frame helpers. The letterbox fits a logical screen inside a window and back buffer
 * and maps points between them. The frame-rate counter measures over a fixed number of updates.
 * The update/draw counter sums timings and counts nodes and draw calls, then every 60 updates
 * writes a statistics text to a label and resets its counts.
 */
#include "engine/FpsCounter.h"
#include "engine/Letterbox.h"
#include "engine/UpdateDrawCounter.h"
#include "engine/util/Exceptions.h"

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace lumbrix::test {
namespace {

using namespace tarvel2d;

TEST(Letterbox, FitsTheBackBufferAndMapsPointsBothWays) {
    // Logical 1280 by 720 sits in a 1920 by 1200 window with a 3840 by 2400 back buffer. The scale
    // is the smaller of 3840/1280 = 3 and 2400/720. The vertical bar is (2400 - 720*3)/2 = 120
    // back-buffer pixels, and the back buffer has 2 pixels per window unit.
    const Letterbox box({1280, 720}, {1920, 1200}, {3840, 2400});
    EXPECT_EQ(box.Scale, 3.0f);
    EXPECT_EQ(box.Offset, Vector2(0, 120));
    EXPECT_EQ(box.PixelScale, Vector2(2, 2));
    // Logical (0, 0) lands at the end of the 120-pixel bar, which is 60 in window units. Window
    // (960, 600) is back-buffer (1920, 1200); less the bar and divided by 3, that gives (640,
    // 360).
    EXPECT_EQ(box.LogicalToWindow({0, 0}), Vector2(0, 60));
    EXPECT_EQ(box.WindowToLogical({960, 600}), Vector2(640, 360));

    // A window wider than the back buffer: bars left and right.
    const Letterbox wide({100, 100}, {300, 100}, {300, 100});
    // The scale is min(300/100, 100/100) = 1, and the spare 200 pixels split into 100 on each
    // side.
    EXPECT_EQ(wide.Scale, 1.0f);
    EXPECT_EQ(wide.Offset, Vector2(100, 0));
}

TEST(Letterbox, RejectsSizesThatAreNotPositiveNamingTheSize) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Vector2 Logical, Window, Pixels;
        const char* Name;
    } cases[] = {
        {{0, 720}, {1, 1}, {1, 1}, "logicalSize"},
        {{1, 1}, {1, -5}, {1, 1}, "windowSize"},
        {{1, 1}, {1, 1}, {nan, 1}, "pixelSize"},
    };
    for (const auto& c : cases) {
        try {
            Letterbox(c.Logical, c.Window, c.Pixels);
            ADD_FAILURE() << c.Name;
        } catch (const ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), c.Name);
            EXPECT_STREQ(e.what(), "Sizes must be positive.");
            // The offending vector travels as the actual value (bit for bit, NaN included).
            const Vector2 offending = std::string(c.Name) == "logicalSize"  ? c.Logical
                                      : std::string(c.Name) == "windowSize" ? c.Window
                                                                            : c.Pixels;
            const Vector2* actual = std::any_cast<Vector2>(&e.ActualValue());
            ASSERT_NE(actual, nullptr) << c.Name;
            // Compared by bytes because NaN never compares equal to itself.
            EXPECT_EQ(std::memcmp(actual, &offending, sizeof(Vector2)), 0) << c.Name << " " << *actual;
        }
    }
}

TEST(FpsCounter, MeasuresEveryFrameWindowFromTheSummedTime) {
    // Measures once every 4 updates, so Fps stays 0 before the fourth.
    FpsCounter counter(4);
    for (int i = 0; i < 3; ++i) {
        counter.Update(0.05f);
    }
    EXPECT_EQ(counter.Fps(), 0.0f);
    counter.Update(0.05f);
    // 4 updates over 0.2 seconds is 20 per second.
    EXPECT_FLOAT_EQ(counter.Fps(), 20.0f);
    for (int i = 0; i < 4; ++i) {
        counter.Update(0.0f);
    }
    // A window of zero total time gives 4 / 0, which is infinity.
    EXPECT_TRUE(std::isinf(counter.Fps()));
}

TEST(UpdateDrawCounter, WritesItsStatisticsToTheLabelAndResetsEveryWindow) {
    using Clock = UpdateDrawCounter::Clock;
    UpdateDrawCounter counter;
    std::string text;
    counter.SetLabel([&text](const std::string& t) { text = t; });
    counter.Values().emplace_back("Level", "3");
    counter.SetExtraText("end");
    const auto t0 = Clock::time_point{};
    // 60 updates of 0.02 seconds close one window: 60 / 1.2 = 50 per second, update time sums to
    // 60 * 2 ms = 0.12 s, and draw time to 60 * 1 ms = 0.06 s.
    for (int i = 0; i < 60; ++i) {
        // Update and draw are both timed from t0, so each lasts exactly the offset passed to its
        // End call.
        counter.SetStartTime(t0);
        counter.CountUpdatedNode();
        counter.CountUpdatedNode();
        counter.CountDrawCall(30);
        counter.EndUpdate(t0 + std::chrono::milliseconds(2));
        counter.SetStartTime(t0);
        counter.EndDraw(t0 + std::chrono::milliseconds(1));
        counter.Update(0.02f);
    }
    EXPECT_NEAR(counter.Fps(), 50.0f, 1e-3f);
    EXPECT_NEAR(counter.LastUpdateTime(), 0.12f, 1e-5f);
    EXPECT_NEAR(counter.LastDrawTime(), 0.06f, 1e-5f);
    // The counts were reset at the window's end.
    EXPECT_EQ(counter.UpdatedNodes(), 0);
    EXPECT_EQ(text.rfind("FPS: ", 0), 0u) << text;
    // The text carries the per-frame counts (one draw call of 30 triangles and two nodes), then
    // each added value as name: value, then the extra text.
    EXPECT_NE(text.find("\nDraw Calls: 1\nTriangles: 30\nUpdated Nodes: 2\nLevel: 3\nend\n"),
              std::string::npos)
        << text;

    // Without a label the counts still reset.
    UpdateDrawCounter bare;
    for (int i = 0; i < 60; ++i) {
        bare.CountUpdatedNode();
        bare.Update(0.02f);
    }
    EXPECT_EQ(bare.UpdatedNodes(), 0);
}

} // namespace
} // namespace lumbrix::test
