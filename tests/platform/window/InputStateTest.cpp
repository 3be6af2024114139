/*
 * Tests SdlInputState by feeding it synthetic SDL events and reading back keys, mouse, touches and
 * the back button. The letterbox function and a warp callback that records target points are
 * injected, so no window is needed. Each event builder fills only the fields the state reads.
 * Keys() and Touches() seed their output vector with a stale entry, so every check also shows that
 * the getters replace the vector's contents. The cases trace coordinates through the letterbox
 * with worked numbers, and they cover key mapping, wheel scaling, touch id allocation, back-button
 * holding across pads and release on focus loss.
 */
#include "platform/host/SdlInputState.h"

#include "engine/util/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

using lumbrix::SdlInputState;
using tarvel2d::Key;
using tarvel2d::Letterbox;
using tarvel2d::Vector2;

namespace {

// A 1280 x 720 back buffer in an 800 x 600 window: scale 0.625, bars of 75 px above and below.
Letterbox Box() {
    return Letterbox(Vector2(1280, 720), Vector2(800, 600), Vector2(800, 600));
}

// warps is declared before input, so it already exists when input's constructor captures this in
// the warp callback.
struct InputFixture : ::testing::Test {
    std::vector<Vector2> warps;
    SdlInputState input{Box, [this](Vector2 p) { warps.push_back(p); }};

    static SDL_Event KeyEvent(SDL_Keycode key, bool down, uint16_t mod = KMOD_NONE, uint8_t repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        return e;
    }
    static SDL_Event Button(uint8_t button, bool down, int x, int y, uint32_t which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        return e;
    }
    static SDL_Event Wheel(float y, uint32_t direction, uint32_t which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        // The integer y drops the fraction while preciseY keeps it; the 0.5 notch case shows the
        // state reads preciseY.
        e.wheel.y = static_cast<int>(y);
        e.wheel.preciseY = y;
        e.wheel.direction = direction;
        e.wheel.which = which;
        return e;
    }
    static SDL_Event Finger(uint32_t type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event PadButton(SDL_JoystickID pad, uint8_t button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = pad;
        e.cbutton.button = button;
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        return e;
    }
    static SDL_Event WindowEvent(uint8_t what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    std::vector<Key> Keys() {
        std::vector<Key> keys{Key::F5}; // stale content must be cleared
        input.GetPressedKeys(keys);
        return keys;
    }
    std::vector<tarvel2d::TouchPoint> Touches() {
        // Id 99 plays the same stale role for touches as F5 does for keys.
        std::vector<tarvel2d::TouchPoint> touches{tarvel2d::TouchPoint{99, {}}};
        input.GetTouches(touches);
        return touches;
    }
};

TEST_F(InputFixture, KeyMapPassesOnlyTheTableKeys) {
    struct Case {
        SDL_Keycode sdl;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {SDLK_BACKSPACE, Key::Back},
        {SDLK_RETURN, Key::Enter},
        {SDLK_KP_ENTER, Key::Enter},
        {SDLK_CAPSLOCK, Key::CapsLock},
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_LEFT, Key::Left},
        {SDLK_UP, Key::Up},
        {SDLK_RIGHT, Key::Right},
        {SDLK_DOWN, Key::Down},
        {SDLK_DELETE, Key::Delete},
        {SDLK_a, Key::A},
        {SDLK_d, Key::D},
        {SDLK_s, Key::S},
        {SDLK_w, Key::W},
        {SDLK_F5, Key::F5},
        {SDLK_LSHIFT, Key::LeftShift},
        {SDLK_RSHIFT, Key::RightShift},
        {SDLK_b, std::nullopt},
        {SDLK_F11, std::nullopt},
        {SDLK_SPACE, std::nullopt},
        {SDLK_LCTRL, std::nullopt},
    };
    for (const Case& c : cases) {
        // Clears anything left held by the case before, so each case starts from no keys.
        input.ReleaseAll();
        input.HandleEvent(KeyEvent(c.sdl, true));
        auto keys = Keys();
        if (c.key) {
            ASSERT_EQ(keys.size(), 1u) << c.sdl;
            EXPECT_EQ(keys[0], *c.key) << c.sdl;
        } else {
            // Keys outside the table are dropped, so pressing them leaves the list empty.
            EXPECT_TRUE(keys.empty()) << c.sdl;
        }
        input.HandleEvent(KeyEvent(c.sdl, false));
        EXPECT_TRUE(Keys().empty()) << c.sdl;
    }
}

TEST_F(InputFixture, ReturnAndKeypadEnterHeldTogetherGiveOneEnter) {
    input.HandleEvent(KeyEvent(SDLK_RETURN, true));
    // Return and keypad Enter both map to Enter, and the list holds it once.
    input.HandleEvent(KeyEvent(SDLK_KP_ENTER, true));
    EXPECT_EQ(Keys(), std::vector<Key>{Key::Enter});
    // Keypad Enter is still held, so Enter stays pressed after Return is let go.
    input.HandleEvent(KeyEvent(SDLK_RETURN, false));
    EXPECT_EQ(Keys(), std::vector<Key>{Key::Enter});
}

TEST_F(InputFixture, WheelAddsOneHundredTwentyPerNotchAndFlippedSubtracts) {
    input.HandleEvent(Wheel(1, SDL_MOUSEWHEEL_NORMAL));
    EXPECT_EQ(input.GetMouse().ScrollWheel, 120);
    // Flipped notches subtract: 120 - 120 - 120 = -120.
    input.HandleEvent(Wheel(1, SDL_MOUSEWHEEL_FLIPPED));
    input.HandleEvent(Wheel(1, SDL_MOUSEWHEEL_FLIPPED));
    EXPECT_EQ(input.GetMouse().ScrollWheel, -120);
    input.HandleEvent(Wheel(0.5f, SDL_MOUSEWHEEL_NORMAL)); // -60: cut toward zero
    EXPECT_EQ(input.GetMouse().ScrollWheel, -60);
    // A wheel event from the touch-synthesized mouse id is ignored, so the total stays -60.
    input.HandleEvent(Wheel(3, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(input.GetMouse().ScrollWheel, -60);
}

TEST_F(InputFixture, MouseMapsThroughTheLetterboxWithoutClamping) {
    struct Case {
        int x, y;
        Vector2 game;
    };
    // Window y 10 maps to (10 - 75) / 0.625 = -104 and y 590 to (590 - 75) / 0.625 = 824; x 400
    // maps to 400 / 0.625 = 640.
    const Case cases[] = {
        {0, 75, {0, 0}},         // the letterbox offset is the game origin
        {800, 525, {1280, 720}}, // bottom-right of the back buffer
        {400, 10, {640, -104}},  // in the black bar: negative
        {400, 590, {640, 824}},  // in the lower bar: beyond the height
    };
    for (const Case& c : cases) {
        input.HandleEvent(Button(SDL_BUTTON_LEFT, true, c.x, c.y));
        EXPECT_FLOAT_EQ(input.GetMouse().Position.X, c.game.X) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(input.GetMouse().Position.Y, c.game.Y) << c.x << "," << c.y;
    }
    EXPECT_TRUE(input.GetMouse().Left);
}

TEST_F(InputFixture, ButtonsAndTouchSynthesizedMouseEvents) {
    input.HandleEvent(Button(SDL_BUTTON_RIGHT, true, 10, 100));
    input.HandleEvent(Button(SDL_BUTTON_MIDDLE, true, 10, 100));
    input.HandleEvent(Button(SDL_BUTTON_X1, true, 10, 100));
    // A left press synthesized from touch is ignored for both the button and the position.
    input.HandleEvent(Button(SDL_BUTTON_LEFT, true, 300, 300, SDL_TOUCH_MOUSEID));
    auto mouse = input.GetMouse();
    EXPECT_FALSE(mouse.Left);
    EXPECT_TRUE(mouse.Middle);
    EXPECT_TRUE(mouse.Right);
    // The position is from the last real press, at window x 10: 10 / 0.625 = 16.
    EXPECT_FLOAT_EQ(mouse.Position.X, 16.0f);
    input.HandleEvent(Button(SDL_BUTTON_RIGHT, false, 10, 100));
    EXPECT_FALSE(input.GetMouse().Right);
}

TEST_F(InputFixture, SetMousePositionWarpsToTheWindowPoint) {
    // Maps the other way: game (0, 0) goes to window (0, 75) and (1280, 720) to (800, 525).
    input.SetMousePosition(0, 0);
    input.SetMousePosition(1280, 720);
    ASSERT_EQ(warps.size(), 2u);
    EXPECT_EQ(warps[0], Vector2(0, 75));
    EXPECT_EQ(warps[1], Vector2(800, 525));
}

TEST_F(InputFixture, TouchIdsStartAtOneGrowAndAreNeverReused) {
    input.HandleEvent(Finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f)); // motion before down: no touch
    EXPECT_TRUE(Touches().empty());

    // Finger coordinates are fractions of the 800 x 600 window: 0.125 * 600 = 75, the top bar's
    // height, so the game y is 0.
    input.HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.0f, 0.125f));
    input.HandleEvent(Finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f));
    auto touches = Touches();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].Id, 1);
    EXPECT_EQ(touches[0].Position, Vector2(0, 0));
    EXPECT_EQ(touches[1].Id, 2);
    EXPECT_EQ(touches[1].Position, Vector2(640, 360));

    // 1.0 * 800 = 800 and 0.875 * 600 = 525, the back buffer's bottom-right corner, game (1280,
    // 720).
    input.HandleEvent(Finger(SDL_FINGERMOTION, 1, 1.0f, 0.875f));
    touches = Touches();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].Id, 1);
    EXPECT_EQ(touches[0].Position, Vector2(1280, 720));

    input.HandleEvent(Finger(SDL_FINGERUP, 1, 1.0f, 0.875f));
    input.HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)); // the same finger again: a new id
    input.HandleEvent(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)); // from the mouse: ignored
    // Finger 1's new touch gets id 3, finger 2 keeps id 2, and the mouse-sourced finger adds
    // nothing, so the count stays two.
    touches = Touches();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].Id, 3);
    EXPECT_EQ(touches[1].Id, 2);
}

TEST_F(InputFixture, BackComesFromEscapeOrAnyGamepadUntilAllRelease) {
    EXPECT_FALSE(input.IsBackPressed());
    input.HandleEvent(KeyEvent(SDLK_ESCAPE, true));
    EXPECT_TRUE(input.IsBackPressed());
    input.HandleEvent(KeyEvent(SDLK_ESCAPE, false));
    EXPECT_FALSE(input.IsBackPressed());

    input.HandleEvent(PadButton(1, SDL_CONTROLLER_BUTTON_A, true));
    EXPECT_FALSE(input.IsBackPressed());
    input.HandleEvent(PadButton(1, SDL_CONTROLLER_BUTTON_BACK, true));
    input.HandleEvent(PadButton(2, SDL_CONTROLLER_BUTTON_BACK, true));
    // Pad 2 still holds back, so one pad letting go does not clear it.
    input.HandleEvent(PadButton(1, SDL_CONTROLLER_BUTTON_BACK, false));
    EXPECT_TRUE(input.IsBackPressed());
    input.HandleEvent(PadButton(2, SDL_CONTROLLER_BUTTON_BACK, false));
    EXPECT_FALSE(input.IsBackPressed());
}

TEST_F(InputFixture, FocusLossAndMinimiseReleaseEverythingButPositionAndWheel) {
    for (uint8_t what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        input.HandleEvent(KeyEvent(SDLK_w, true));
        input.HandleEvent(KeyEvent(SDLK_ESCAPE, true));
        input.HandleEvent(PadButton(4, SDL_CONTROLLER_BUTTON_BACK, true));
        input.HandleEvent(Button(SDL_BUTTON_LEFT, true, 400, 300));
        input.HandleEvent(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
        input.HandleEvent(Wheel(2, SDL_MOUSEWHEEL_NORMAL));
        // Read before the window event because the wheel keeps adding up across loop passes.
        int wheel = input.GetMouse().ScrollWheel;

        input.HandleEvent(WindowEvent(what));
        EXPECT_TRUE(Keys().empty());
        EXPECT_FALSE(input.IsBackPressed());
        EXPECT_TRUE(Touches().empty());
        auto mouse = input.GetMouse();
        EXPECT_FALSE(mouse.Left);
        // The last press was at window (400, 300), which maps to game (640, 360); the position is
        // kept through the release.
        EXPECT_EQ(mouse.Position, Vector2(640, 360));
        EXPECT_EQ(mouse.ScrollWheel, wheel);
    }
}

TEST(FullScreenShortcut, F11OrAltReturnOnlyWhenFreshlyPressed) {
    struct Case {
        SDL_Keycode key;
        uint16_t mod;
        bool down;
        uint8_t repeat;
        bool expected;
    };
    // Only F11, or Return with either Alt, counts, on a key down with repeat 0; keypad Enter with
    // Alt does not.
    const Case cases[] = {
        {SDLK_F11, KMOD_NONE, true, 0, true},     {SDLK_F11, KMOD_NONE, true, 1, false},
        {SDLK_F11, KMOD_NONE, false, 0, false},   {SDLK_RETURN, KMOD_LALT, true, 0, true},
        {SDLK_RETURN, KMOD_RALT, true, 0, true},  {SDLK_RETURN, KMOD_NONE, true, 0, false},
        {SDLK_RETURN, KMOD_LALT, true, 1, false}, {SDLK_KP_ENTER, KMOD_LALT, true, 0, false},
        {SDLK_F10, KMOD_NONE, true, 0, false},
    };
    for (const Case& c : cases) {
        SDL_Event e = InputFixture::KeyEvent(c.key, c.down, c.mod, c.repeat);
        EXPECT_EQ(SdlInputState::IsFullScreenShortcut(e), c.expected)
            << c.key << " mod " << c.mod << " repeat " << int(c.repeat);
    }
}

TEST(InputStateConstruction, RequiresBothFunctions) {
    try {
        // An empty letterbox function is refused, and the exception names it.
        SdlInputState state({}, [](Vector2) {});
        FAIL();
    } catch (const tarvel2d::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "letterbox");
    }
    try {
        // An empty warp function is refused in the same way under its own name.
        SdlInputState state(Box, {});
        FAIL();
    } catch (const tarvel2d::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "warpMouse");
    }
}

} // namespace
