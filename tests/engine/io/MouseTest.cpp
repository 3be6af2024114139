/*
 * Checks MouseController through the scripted input of IoGameFixture: each test sets mouse or host
 * state, then Step runs one frame so the controller reads it. The tests cover hover events on a
 * TouchSprite, the registration errors, wheel deltas, and button edges and cursor tracking that
 * pause while the host is inactive.
 */
#include "engine/content/SpriteData.h"
#include "engine/scene/MouseController.h"
#include "engine/scene/TouchSprite.h"
#include "tests/engine/io/IoFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumbrix::test::io {
namespace {

class Mouse : public testing::Test, protected IoGameFixture {
protected:
    // Setting the position alone changes nothing; the controller only sees it after Step runs a
    // frame.
    void MoveTo(float x, float y) {
        Input.Mouse.Position = {x, y};
        Step();
    }
};

TEST_F(Mouse, ANodeHearsTheCursorComeAndGoOnceEach) {
    auto data = std::make_shared<SpriteData>();
    data->SetTexture(std::make_shared<FakeTexture>("atlas", 256, 256));
    data->SetRect({0, 0, 100, 50});
    data->SetAnchor({0.5f, 0.5f});
    auto sprite = std::make_shared<TouchSprite>(data);
    sprite->SetPosition({200, 300});
    sprite->SetProcessMouseOver(true);
    std::vector<std::string> log;
    sprite->MouseOverEvent().AddListener(Action([&log] { log.push_back("over"); }));
    sprite->MouseOutEvent().AddListener(Action([&log] { log.push_back("out"); }));
    Root().AddChild(sprite);

    MoveTo(200, 300);
    // A second position inside the sprite raises no second over, just as the second position
    // outside raises no second out.
    MoveTo(210, 310);
    EXPECT_EQ(log, std::vector<std::string>{"over"});
    EXPECT_TRUE(sprite->IsMouseOver());
    MoveTo(400, 300);
    MoveTo(500, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"over", "out"}));

    // Hidden, it is left alone both ways until it shows again.
    MoveTo(200, 300);
    // Hidden while over, the sprite hears no out when the cursor leaves; the out arrives on the
    // first step after it is visible again.
    sprite->SetVisible(false);
    MoveTo(400, 300);
    EXPECT_EQ(log.size(), 3u);
    sprite->SetVisible(true);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"over", "out", "over", "out"}));

    // Leaving the stage withdraws the registration without an out.
    MoveTo(200, 300);
    // Removed while over, the sprite drops out of the controller at once and the log stays at five
    // entries, the last an over.
    sprite->RemoveFromParent();
    EXPECT_FALSE(MouseController::IsMouseOverNode(*sprite));
    MoveTo(400, 300);
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(Mouse, RegisteringTwiceOrRemovingAStrangerAreErrors) {
    auto sprite = std::make_shared<TouchSprite>();
    MouseController::AddMouseOverNode(*sprite);
    EXPECT_THROW(MouseController::AddMouseOverNode(*sprite), ArgumentException);
    MouseController::RemoveMouseOverNode(*sprite);
    EXPECT_THROW(MouseController::RemoveMouseOverNode(*sprite), KeyNotFoundException);
}

TEST_F(Mouse, TheWheelReportsChangesFromTheFirstUpdatesReading) {
    // Reset makes the first update's reading a baseline: 240 raises nothing, the unchanged repeat
    // raises nothing, then 360 gives 120 and 120 gives -240.
    MouseController::Reset();
    std::vector<int> deltas;
    MouseController::Wheel().AddListener(Callback<int>([&deltas](int d) { deltas.push_back(d); }));
    Input.Mouse.ScrollWheel = 240;
    Step();
    Step();
    Input.Mouse.ScrollWheel = 360;
    Step();
    Input.Mouse.ScrollWheel = 120;
    Step();
    Step();
    EXPECT_EQ(deltas, (std::vector<int>{120, -240}));
}

TEST_F(Mouse, ButtonEdgesAndTheCursorFollowOnlyWhileInputCounts) {
    int downs = 0, ups = 0;
    MouseController::LeftButtonDown().AddListener(Action([&downs] { ++downs; }));
    MouseController::LeftButtonUp().AddListener(Action([&ups] { ++ups; }));
    Input.Mouse.Left = true;
    MoveTo(10, 20);
    MoveTo(11, 20);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(MouseController::CursorPosition(), Vector2(11, 20));

    // While inactive the release is not reported and the cursor stays at (11, 20); the up comes on
    // the first step after activation.
    Host.Active = false;
    Input.Mouse.Left = false;
    MoveTo(50, 50);
    EXPECT_EQ(ups, 0);
    EXPECT_EQ(MouseController::CursorPosition(), Vector2(11, 20));
    Host.Active = true;
    Step();
    EXPECT_EQ(ups, 1);
}

} // namespace
} // namespace lumbrix::test::io
