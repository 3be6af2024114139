/*
 * Drives the desktop window's placement rules through table cases with no window or display, using
 * in-memory settings and scripted functions in place of SDL. WindowPlacement clamps each side and
 * tracks the windowed size and maximised state from reported flags and sizes. CanvasSize chooses
 * the drawing size, WindowPreferences reads and writes the saved placement, and FullScreenState
 * decides whether to ask for a full-screen change and what state to believe afterwards.
 */
#include "engine/util/Exceptions.h"
#include "platform/host/CanvasSize.h"
#include "platform/host/FullScreenState.h"
#include "platform/host/MemoryWindowSettings.h"
#include "platform/host/WindowFlags.h"
#include "platform/host/WindowPlacement.h"
#include "platform/host/WindowPreferences.h"

#include <gtest/gtest.h>

using namespace lumbrix;

namespace {

TEST(WindowPlacementTest, ClampSide) {
    struct Case {
        int requested, available, border, expected;
    };
    // Traced: {800, 300, 20} gives a limit of 300 - 20 = 280, which is under the 320 minimum, so
    // 280 wins. {800, 10, 20} gives a limit of -10, raised to 1.
    const Case cases[] = {
        {0, 1920, 0, 1536},      // no saved size: 80 % of the usable side
        {0, 1050, 30, 840},      // 80 % of 1050 = 840, inside the limit
        {100, 1920, 0, 320},     // too small: at least 320
        {10000, 8000, 0, 4096},  // too large: at most 4096
        {10000, 1920, 40, 1880}, // the usable side less the border wins
        {800, 300, 20, 280},     // a tiny display: the limit beats the minimum
        {800, 10, 20, 1},        // the limit is at least 1
        {-5, 1000, 0, 800},      // negative counts as unsaved
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowPlacement::ClampSide(c.requested, c.available, c.border), c.expected)
            << c.requested << " in " << c.available << " less " << c.border;
    }
}

TEST(WindowPlacementTest, RefreshFollowsSizeButNotFullScreenOrMinimised) {
    WindowPlacement placement(800, 600, false);
    // Refresh returns true only when the stored windowed size or maximised state changes, so the
    // size it already holds reports false.
    EXPECT_FALSE(placement.Refresh(0, 800, 600));
    EXPECT_TRUE(placement.Refresh(0, 1024, 700));
    EXPECT_EQ(placement.Width(), 1024);
    // Minimised and full-screen sizes are not windowed sizes, so neither is stored, whatever they
    // report, including 0 x 0.
    EXPECT_FALSE(placement.Refresh(WindowFlags::Minimized, 0, 0));
    EXPECT_FALSE(placement.Refresh(WindowFlags::Minimized, 200, 100));
    EXPECT_FALSE(placement.Refresh(WindowFlags::FullScreen, 1920, 1080));
    EXPECT_EQ(placement.Width(), 1024);
    EXPECT_EQ(placement.Height(), 700);

    // Maximising keeps the windowed size and marks the state; restoring clears it.
    EXPECT_TRUE(placement.Refresh(WindowFlags::Maximized, 1900, 1000));
    EXPECT_TRUE(placement.Maximized());
    EXPECT_EQ(placement.Width(), 1024);
    EXPECT_TRUE(placement.Refresh(0, 1024, 700));
    EXPECT_FALSE(placement.Maximized());
}

TEST(WindowPlacementTest, MaximisedAtTheStoredSizeIsNotTakenAsMaximised) {
    WindowPlacement placement(1024, 700, false);
    // The window reports maximised, but its size equals the stored windowed size, so nothing is
    // marked and Refresh reports no change.
    EXPECT_FALSE(placement.Refresh(WindowFlags::Maximized, 1024, 700));
    EXPECT_FALSE(placement.Maximized());
    EXPECT_TRUE(placement.Refresh(0, 900, 600));
}

// Arguments are window width and height, display width and height, then scale. A zero window side
// makes the display size times the scale the result.
TEST(CanvasSizeTest, ChoosesTheWindowOrTheScaledDisplay) {
    EXPECT_EQ(CanvasSize::Choose(1920, 1080, 2560, 1440, 2.0f), (PixelSize{1920, 1080}));
    EXPECT_EQ(CanvasSize::Choose(0, 0, 1280, 1024, 1.0f), (PixelSize{1280, 1024}));
    // The height alone is set, so the display is used: 1440 x 2 = 2880 and 900 x 2 = 1800.
    EXPECT_EQ(CanvasSize::Choose(0, 1080, 1440, 900, 2.0f), (PixelSize{2880, 1800}));
    // Half-way products round to even.
    EXPECT_EQ(CanvasSize::Choose(0, 0, 5, 7, 1.5f), (PixelSize{8, 10}));
    // 3 x 2.5 = 7.5 rounds up to 8, and 1 x 2.5 = 2.5 rounds down to 2.
    EXPECT_EQ(CanvasSize::Choose(0, 0, 3, 1, 2.5f), (PixelSize{8, 2}));
}

TEST(WindowPreferencesTest, FirstRunOpensFullScreenAndSavesOnlyChanges) {
    MemoryWindowSettings settings;
    // Empty settings read as a first run: full screen, with a 0 x 0 placement that ClampSide later
    // treats as unsaved.
    SavedWindow first = WindowPreferences::Read(settings);
    EXPECT_TRUE(first.FullScreen);
    EXPECT_EQ(first.Placement.Width(), 0);
    EXPECT_EQ(first.Placement.Height(), 0);
    EXPECT_FALSE(first.Placement.Maximized());

    WindowPlacement placement(1024, 768, true);
    WindowPreferences::Save(settings, placement, false);
    EXPECT_EQ(settings.SaveRequests(), 1);
    // Identical values make no second save request; changing only the full-screen flag makes one.
    WindowPreferences::Save(settings, placement, false);
    EXPECT_EQ(settings.SaveRequests(), 1);
    WindowPreferences::Save(settings, placement, true);
    EXPECT_EQ(settings.SaveRequests(), 2);

    SavedWindow again = WindowPreferences::Read(settings);
    EXPECT_TRUE(again.FullScreen);
    EXPECT_EQ(again.Placement.Width(), 1024);
    EXPECT_EQ(again.Placement.Height(), 768);
    EXPECT_TRUE(again.Placement.Maximized());
}

TEST(FullScreenStateTest, ApplyOutcomes) {
    struct Case {
        bool windowBefore;
        bool requested;
        bool requestSucceeds;
        bool settles;
        bool windowAfter;
        int expectedRequests;
        bool expectedRequested;
    };
    const Case cases[] = {
        {false, false, true, true, false, 0, false}, // already there: nothing asked
        {false, true, true, true, true, 1, true},    // entered
        {false, true, true, false, false, 1, true},  // asked but unsettled: the wish stays
        {false, true, false, true, false, 1, false}, // refused: back to the actual state
        {true, false, true, true, true, 1, true},    // settled but still full screen: follow the window
    };
    for (const Case& c : cases) {
        bool window = c.windowBefore;
        int requests = 0;
        // The three functions report the window's full-screen state, ask for a change, and report
        // whether the window has settled.
        FullScreenState state([&] { return window; },
                              [&](bool on) {
                                  ++requests;
                                  if (c.requestSucceeds) {
                                      // Only a successful request changes the window. The asked
                                      // value is ignored, so windowAfter alone scripts the
                                      // outcome, as in the last case where the window stays full
                                      // screen.
                                      window = c.windowAfter;
                                  }
                                  (void)on;
                                  return c.requestSucceeds;
                              },
                              [&] { return c.settles; });
        state.SetRequested(c.requested);
        state.Apply();
        EXPECT_EQ(requests, c.expectedRequests);
        EXPECT_EQ(state.Requested(), c.expectedRequested);
    }
}

TEST(FullScreenStateTest, MissingFunctionsAreNamed) {
    auto yes = [] { return true; };
    auto request = [](bool) { return true; };
    // The first function is empty, so the constructor throws before any call is made.
    EXPECT_THROW(FullScreenState({}, request, yes), tarvel2d::ArgumentNullException);
    try {
        FullScreenState state(yes, request, {});
        // Reached only if construction did not throw for the empty third function.
        FAIL();
    } catch (const tarvel2d::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "settle");
    }
}

} // namespace
