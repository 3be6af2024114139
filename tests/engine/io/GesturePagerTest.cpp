#include "engine/input/GesturePager.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace lumbrix::test::io {
namespace {

using namespace tarvel2d;

struct PagerRig {
    TouchController touches;
    GesturePager pager{touches, 1280.0f};

    // A finger from x = 640 to 640 + dx in two moves, then lifted.
    void Drag(float dx) {
        touches.Update({{{640, 300}, 1, Touch::FingerKind}});
        touches.Update({{{640 + dx / 2, 300}, 1, Touch::FingerKind}});
        touches.Update({{{640 + dx, 300}, 1, Touch::FingerKind}});
        touches.Update({});
    }
};

TEST(GesturePager, ADragUnderTheThresholdSnapsBackAndOnePastItTurnsAPage) {
    struct Case {
        float dx;
        float position; // right after the drag
        int target;
    };
    const Case cases[] = {
        {-15, 1.0117f, 1}, // left, but short: back to page 1
        {-25, 1.0195f, 2}, // left past the threshold: the next page
        {25, 0.9805f, 0},  // right past the threshold: the previous page
        {-20, 1.0156f, 2}, // exactly the threshold counts
        {-1000, 1.7813f, 2},
    };
    for (const Case& c : cases) {
        PagerRig rig;
        rig.pager.SetPosition(1.0f);
        rig.pager.SetTargetPage(1);
        rig.Drag(c.dx);
        EXPECT_NEAR(rig.pager.Position(), c.position, 0.0001f) << c.dx;
        EXPECT_EQ(rig.pager.TargetPage(), c.target) << c.dx;
        EXPECT_EQ(rig.pager.ActiveTouch(), nullptr);
    }
}

TEST(GesturePager, TheTargetStaysWithinTheLimitsAndShortDragsRoundHalvesToEven) {
    PagerRig rig;
    rig.pager.SetMaxPage(3);
    rig.pager.SetPosition(3.0f);
    rig.pager.SetTargetPage(3);
    rig.Drag(-300);
    EXPECT_EQ(rig.pager.TargetPage(), 3);

    rig.pager.SetMinPage(0);
    rig.pager.SetPosition(0.0f);
    rig.Drag(300);
    EXPECT_EQ(rig.pager.TargetPage(), 0);

    const std::pair<float, int> halves[] = {{1.5f, 2}, {2.5f, 2}, {2.4f, 2}, {0.5f, 0}};
    for (auto [position, target] : halves) {
        rig.pager.SetPosition(position);
        rig.Drag(0);
        EXPECT_EQ(rig.pager.TargetPage(), target) << position;
    }
}

TEST(GesturePager, BetweenDragsThePositionEasesToTheTargetWithoutPassingIt) {
    PagerRig rig;
    rig.pager.SetPosition(0.0f);
    rig.pager.SetTargetPage(2);
    float previous = 0.0f;
    int updates = 0;
    while (rig.pager.Position() != 2.0f && updates < 1000) {
        rig.pager.Update(1.0f / 60.0f);
        EXPECT_GT(rig.pager.Position(), previous);
        EXPECT_LE(rig.pager.Position(), 2.0f);
        previous = rig.pager.Position();
        ++updates;
    }
    // A tenth of the distance per update, but never under 0.025 page: reached in finite time.
    EXPECT_EQ(rig.pager.Position(), 2.0f);
    EXPECT_GT(updates, 20);
    EXPECT_LT(updates, 60);

    // Held by a finger, it stays put.
    rig.pager.SetTargetPage(0);
    rig.touches.Update({{{640, 300}, 1, Touch::FingerKind}});
    rig.pager.Update(1.0f / 60.0f);
    EXPECT_EQ(rig.pager.Position(), 2.0f);
}

TEST(GesturePager, ADisabledPagerTakesNoTouchAndDisposingUnregisters) {
    PagerRig rig;
    rig.pager.SetEnabled(false);
    rig.touches.Update({{{640, 300}, 1, Touch::FingerKind}});
    EXPECT_EQ(rig.pager.ActiveTouch(), nullptr);
    EXPECT_EQ(rig.touches.GetListeners(0).size(), 1u);
    rig.pager.Dispose();
    EXPECT_TRUE(rig.touches.GetListeners(0).empty());
}

} // namespace
} // namespace lumbrix::test::io
