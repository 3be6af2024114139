/*
 * Tests the menu button widgets through the shared widgets fixture. Each button test builds a
 * button, puts it on the level node and steps the fixture's frames. It then checks press state,
 * scale, sounds and counted events. ButtonTest supplies the button factory, listeners that tally
 * the begin, end and hold-completed events, and a touch placed on the button. The file also checks
 * the radial quad's triangle wipe, a one-step shake action and two cosine property changers
 * directly.
 */
#include "tests/widgets/widgets/WidgetsFixture.h"

#include "engine/input/TouchArguments.h"
#include "engine/util/Callback.h"
#include "widgets/Actions.h"
#include "widgets/Button.h"
#include "widgets/CosPropertyChanger.h"
#include "widgets/RadialQuad.h"
#include "widgets/RadialSprite.h"
#include "widgets/ToggleButton.h"

#include <numbers>

namespace lumbrix::test::widgets {

using namespace tarvel2d;

namespace {

// A button on the level node with counters of what it raised.
struct CountedButton {
    // Owned by the fixture's level node as well as by this struct.
    std::shared_ptr<Button> Widget;
    // Times TouchBeginEvent fired after Count was called.
    int Begins = 0;
    // Times TouchEndEvent fired, which the tests treat as clicks.
    int Clicks = 0;
    // Times HoldCompleted fired.
    int Holds = 0;
};

} // namespace

class ButtonTest : public WidgetsTest {
protected:
    // Each call adds another button at the same spot (300, 300). A hold time of 0, the default, is
    // used by tests that expect no hold.
    CountedButton Make(float holdTime = 0.0f) {
        CountedButton made;
        made.Widget =
            std::make_shared<Button>("menu/McButtonBackground", "menu/McButtonPressed", "menu/McPlayIcon");
        made.Widget->SetHoldTime(holdTime);
        made.Widget->SetPosition({300.0f, 300.0f});
        Level().AddChild(made.Widget, 40);
        return made;
    }
    // The listeners capture the struct by reference, so it must stay alive while the button can
    // still raise events. Events raised before this call are not counted.
    void Count(CountedButton& button) {
        button.Widget->TouchBeginEvent().AddListener(
            Callback<TouchArguments>([&button](TouchArguments) { ++button.Begins; }));
        button.Widget->TouchEndEvent().AddListener(
            Callback<TouchArguments>([&button](TouchArguments) { ++button.Clicks; }));
        button.Widget->HoldCompleted().AddListener(Callback<Touch*>([&button](Touch*) { ++button.Holds; }));
    }
    // A touch that began at the button's centre.
    static Touch TouchOn(Button& button) {
        // Start and current position are equal, so the touch begins unmoved.
        Touch touch;
        const Vector2 at = ScreenOf(button);
        touch.SetStartPosition(at);
        touch.SetPosition(at);
        return touch;
    }
};

TEST_F(ButtonTest, APlainClickRaisesOneClickWithItsSoundAndLeavingRaisesNone) {
    CountedButton button = Make();
    Count(button);
    Frames(1);
    // Discards the sounds recorded so far, so the later check sees only the click's.
    Sounds();
    Touch touch = TouchOn(*button.Widget);
    ASSERT_TRUE(button.Widget->TouchBegin(touch));
    EXPECT_TRUE(button.Widget->IsPressed());
    Frames(6);
    // Six frames are enough for the pressed scale to reach 1.1.
    EXPECT_NEAR(button.Widget->ScaleX(), 1.1f, 1e-4f);
    button.Widget->TouchEnd(touch);
    Frames(1);
    EXPECT_EQ(button.Clicks, 1);
    const std::vector<std::string> sounds = Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    // Either of the two clip names is accepted.
    EXPECT_TRUE(sounds[0] == "newClip 0.7" || sounds[0] == "newClip1 0.7") << sounds[0];

    // Press, slide off, lift, through the engine's input: no click; the look returns to rest 0.2 s
    // after leaving.
    Frames(30);
    const Vector2 at = ScreenOf(*button.Widget);
    // From here the touch goes through the harness input with id 5 rather than through direct
    // calls.
    harness->Input().Touches = {TouchPoint{5, at}};
    Frames(6);
    EXPECT_TRUE(button.Widget->IsPressed());
    // Moving the finger 400 pixels right takes it off the button, which ends the press.
    harness->Input().Touches = {TouchPoint{5, at + Vector2(400.0f, 0.0f)}};
    Frames(1);
    EXPECT_FALSE(button.Widget->IsPressed());
    // Two frames short of 0.2 s after leaving, the scale is still the pressed 1.1.
    Frames(FramesFor(0.2f) - 2);
    EXPECT_NEAR(button.Widget->ScaleX(), 1.1f, 1e-4f);
    Frames(12);
    EXPECT_NEAR(button.Widget->ScaleX(), 1.0f, 1e-4f);
    harness->Input().Touches.clear();
    Frames(2);
    EXPECT_EQ(button.Clicks, 1);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(ButtonTest, AThreeSecondHoldCompletesWithin15UnitsAndIsCancelledBeyond) {
    struct Case {
        float Units;
        int Holds;
    };
    for (const Case& c : {Case{15.0f, 1}, Case{16.0f, 0}}) {
        SCOPED_TRACE(c.Units);
        CountedButton button = Make(3.0f);
        Count(button);
        Frames(1);
        Touch touch = TouchOn(*button.Widget);
        button.Widget->TouchBegin(touch);
        Frames(10);
        // The button's own units per pixel, with the screens' scale and the press's 1.1.
        const Vector2 start = touch.StartPosition();
        // Measures the local distance of one screen pixel. The offset below is then Units * margin
        // / perPixel pixels; with perPixel 0.5, the 15 case moves 15 * 0.999 / 0.5 = 29.97 pixels.
        const float perPixel = (button.Widget->GlobalToLocal(start + Vector2(1.0f, 0.0f), true) -
                                button.Widget->GlobalToLocal(start, true))
                                   .Length();
        // Scaling 15 by 0.999 keeps that case just inside the limit despite float rounding. The 16
        // case is used whole.
        const float margin = c.Units > 15.0f ? 1.0f : 0.999f;
        touch.SetPosition(start + Vector2(c.Units * margin / perPixel, 0.0f));
        // With the 10 frames already stepped, the total is FramesFor(3.0f) - 2 frames since the
        // press, just short of the hold time. The next 4 frames pass it.
        Frames(FramesFor(3.0f) - 12);
        EXPECT_EQ(button.Holds, 0);
        Frames(4);
        EXPECT_EQ(button.Holds, c.Holds);
        // A completed hold also raises the end event once, so clicks equal holds in both cases.
        EXPECT_EQ(button.Clicks, c.Holds);
        // The release after a completed or cancelled hold clicks no more.
        button.Widget->TouchEnd(touch);
        Frames(1);
        EXPECT_EQ(button.Clicks, c.Holds);
        // Removes the button so the next case starts with only its own button on the level.
        button.Widget->RemoveFromParent();
    }
}

TEST_F(ButtonTest, APressWithinTwoTenthsOfASecondKeepsThePressedLook) {
    CountedButton button = Make();
    Frames(1);
    Touch touch = TouchOn(*button.Widget);
    button.Widget->TouchBegin(touch);
    Frames(6);
    button.Widget->TouchEnd(touch);
    // The second press lands 0.1 s after the first release, inside the 0.2 s window.
    Frames(FramesFor(0.1f));
    Touch again = TouchOn(*button.Widget);
    button.Widget->TouchBegin(again);
    // Past the first release's 0.2 s and its 0.1 s scale-back: still pressed.
    Frames(FramesFor(0.3f));
    EXPECT_TRUE(button.Widget->IsPressed());
    EXPECT_NEAR(button.Widget->ScaleX(), 1.1f, 1e-4f);
    // The pressed sprite stays fully opaque as well.
    EXPECT_NEAR(button.Widget->PressedSprite()->OpacityFloat(), 1.0f, 1e-4f);
}

TEST_F(ButtonTest, ADisabledButtonTakesNoTouchAndRaisesNothing) {
    CountedButton button = Make();
    Count(button);
    button.Widget->SetEnabled(false);
    Frames(1);
    // Clears earlier sounds.
    Sounds();
    // Through the engine's input, as a finger would.
    Tap(ScreenOf(*button.Widget), 7);
    EXPECT_EQ(button.Begins, 0);
    EXPECT_EQ(button.Clicks, 0);
    EXPECT_FALSE(button.Widget->IsPressed());
    button.Widget->SetEnabled(true);
    Tap(ScreenOf(*button.Widget), 8);
    EXPECT_EQ(button.Begins, 1);
    EXPECT_EQ(button.Clicks, 1);
}

TEST_F(ButtonTest, TheHoldRevealIsMadeOnTheFirstPositiveProgressAndHiddenAtZero) {
    CountedButton button = Make();
    // Zero progress before any reveal exists creates nothing.
    button.Widget->ShowHoldReveal(0.0f, 1.0f);
    EXPECT_EQ(button.Widget->Reveal(), nullptr);
    // The first positive progress creates the reveal. The second argument sets its opacity, here
    // 0.5.
    button.Widget->ShowHoldReveal(0.125f, 0.5f);
    ASSERT_NE(button.Widget->Reveal(), nullptr);
    EXPECT_TRUE(button.Widget->Reveal()->Visible());
    EXPECT_NEAR(button.Widget->Reveal()->OpacityFloat(), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(button.Widget->RevealBackground()->Progress(), 0.125f);
    ASSERT_NE(button.Widget->RevealIcon(), nullptr);
    EXPECT_FLOAT_EQ(button.Widget->RevealIcon()->Progress(), 0.125f);
    // Zero progress later hides the reveal but keeps the object, so Reveal() stays non-null.
    button.Widget->ShowHoldReveal(0.0f, 1.0f);
    EXPECT_FALSE(button.Widget->Reveal()->Visible());
}

TEST_F(ButtonTest, AToggleFlipsOnceAPressAndShowsItsMarkWhileToggled) {
    auto toggle =
        std::make_shared<ToggleButton>("menu/McButtonBackground", "menu/McButtonPressed", "menu/McSoundIcon");
    toggle->CreateToggle("menu/McDisabledIcon");
    Level().AddChild(toggle, 40);
    Frames(1);
    Touch touch;
    // The touch is passed straight to the button, not through the engine's input.
    toggle->TouchBegin(touch);
    Frames(2);
    toggle->TouchEnd(touch);
    Frames(FramesFor(0.5f));
    EXPECT_TRUE(toggle->Toggled());
    EXPECT_TRUE(toggle->ToggleSprite()->Visible());
    EXPECT_NEAR(toggle->ToggleSprite()->OpacityFloat(), 1.0f, 1e-4f);
    // A second press with no frames between begin and end still flips the toggle.
    toggle->TouchBegin(touch);
    toggle->TouchEnd(touch);
    Frames(FramesFor(0.5f));
    EXPECT_FALSE(toggle->Toggled());
    EXPECT_FALSE(toggle->ToggleSprite()->Visible());
    // Disabled: no flip.
    toggle->SetEnabled(false);
    // While disabled, begin and end leave Toggled false with no frames stepped.
    toggle->TouchBegin(touch);
    toggle->TouchEnd(touch);
    EXPECT_FALSE(toggle->Toggled());
}

TEST(RadialQuadTest, TheWipeIsUpToFiveTrianglesAgainstTheSides) {
    RadialQuad quad;
    // A 100 by 50 quad, so the centre is (50, 25) and the top middle is (50, 0).
    quad.Full().SetPositions({0.0f, 0.0f}, {100.0f, 50.0f});
    quad.Full().TopLeft.TextureCoordinate = {0.0f, 0.0f};
    quad.Full().TopRight.TextureCoordinate = {1.0f, 0.0f};
    quad.Full().BottomLeft.TextureCoordinate = {0.0f, 1.0f};
    struct Case {
        float Progress;
        int Triangles;
        Vector2 LastEnd;
    };
    const Case cases[] = {
        {0.0f, 0, {}},
        // From the middle of the top edge to the top-right corner.
        {0.125f, 1, {100.0f, 0.0f}},
        // Three triangles ending at the middle of the bottom edge.
        {0.5f, 3, {50.0f, 50.0f}},
        // Above 1 is drawn as 1: back at the middle of the top edge.
        {1.7f, 5, {50.0f, 0.0f}},
    };
    // The wipe turns clockwise from the top middle. A full turn passes the top-right,
    // bottom-right, bottom-left and top-left corners, which gives five triangles; a half turn ends
    // at the bottom middle after three.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Progress);
        quad.SetProgress(c.Progress);
        const int count = quad.BuildParts();
        ASSERT_EQ(count, c.Triangles);
        if (count == 0)
            continue;
        // Every nonzero case starts its first triangle at the centre and the top middle.
        const Quad& first = quad.Parts()[0];
        EXPECT_NEAR(first.TopLeft.Position.X, 50.0f, 1e-3f);
        EXPECT_NEAR(first.TopLeft.Position.Y, 25.0f, 1e-3f);
        EXPECT_NEAR(first.TopRight.Position.X, 50.0f, 1e-3f);
        EXPECT_NEAR(first.TopRight.Position.Y, 0.0f, 1e-3f);
        const Quad& last = quad.Parts()[static_cast<std::size_t>(count - 1)];
        EXPECT_NEAR(last.BottomLeft.Position.X, c.LastEnd.X, 1e-3f);
        EXPECT_NEAR(last.BottomLeft.Position.Y, c.LastEnd.Y, 1e-3f);
        // Texture coordinates follow the positions.
        EXPECT_NEAR(last.BottomLeft.TextureCoordinate.X, c.LastEnd.X / 100.0f, 1e-4f);
        EXPECT_NEAR(last.BottomLeft.TextureCoordinate.Y, c.LastEnd.Y / 50.0f, 1e-4f);
        // A triangle is stored as a quad whose last two corners coincide.
        EXPECT_EQ(last.BottomRight, last.TopRight);
    }
}

TEST_F(WidgetsTest, AShakeOfOneStepGoesStraightBackWithScaleOne) {
    auto node = std::make_shared<Node>();
    node->SetPosition({40.0f, 30.0f});
    node->SetScaleVec({1.5f, 1.5f});
    Level().AddChild(node, 40);
    // The shake lasts 0.4 s with a count of 1. The 0.45 s below lets it finish.
    Actions::ShakeWithDurationPositionOffsetCountScaleDiff(*node, 0.4f, {10.0f, 20.0f}, 5.0f, 1, 0.2f);
    Seconds(0.45f);
    // The node ends at the given {10, 20}, not at its own {40, 30}. Its 1.5 scale is replaced by
    // 1.
    EXPECT_EQ(node->Position(), Vector2(10.0f, 20.0f));
    EXPECT_EQ(node->ScaleVec(), Vector2(1.0f, 1.0f));
}

TEST_F(WidgetsTest, ARotationChangerWritesDegreesAsRadians) {
    auto node = std::make_shared<Node>();
    // Both given values are 90, and the test expects 90 degrees stored as pi / 2 radians after 0.1
    // s.
    CosRotationChanger changer(node, 90.0f, 90.0f, 1.0f);
    changer.Update(0.1f);
    EXPECT_NEAR(node->Rotation(), std::numbers::pi_v<float> / 2.0f, 1e-5f);
    // Both given opacity values are 0.25, and the same 0.25 is expected after the update.
    CosOpacityChanger fade(node, 0.25f, 0.25f, 1.0f);
    fade.Update(0.1f);
    EXPECT_NEAR(node->OpacityFloat(), 0.25f, 1e-5f);
}

} // namespace lumbrix::test::widgets
