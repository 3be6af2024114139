/*
 * Tests KeysController's back-key and per-key listeners and KeyboardController's key repeat.
 * BackAndKeys owns a ScriptedInput that the controller reads through a lambda on each Update.
 * Frame sets the back flag and the held keys and runs one update, so a press is a frame where a
 * key goes from up to down. The cases cover priority order, a handler stopping later ones,
 * handlers removed during dispatch, and keys firing once until released.
 */
#include "engine/input/KeyboardController.h"
#include "engine/input/KeyboardDelayListener.h"
#include "engine/input/KeysController.h"
#include "tests/engine/io/IoFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumbrix::test::io {
namespace {

class BackAndKeys : public testing::Test {
protected:
    // Removal matches the Action object, so a fresh Log with the same name is not one already
    // added.
    Action Log(const std::string& name) {
        return Action([this, name] { log_.push_back(name); });
    }
    void Frame(bool back, std::vector<Key> keys = {}) {
        input_.Back = back;
        input_.Keys = std::move(keys);
        keys_.Update(1.0f / 60.0f);
    }

    ScriptedInput input_;
    // The lambda returns the input on each call, so what Frame sets is seen on the next Update.
    KeysController keys_{[this] { return &input_; }};
    std::vector<std::string> log_;
};

TEST_F(BackAndKeys, BackHandlersRunOncePerPressInAscendingPriority) {
    keys_.AddBackKeyListener(Log("10"), 10);
    keys_.AddBackKeyListener(Log("-5"), -5);
    keys_.AddBackKeyListener(Log("0"), 0);

    // Held for five frames, back counts as one press: each handler runs once, lowest priority
    // first.
    for (int i = 0; i < 5; ++i) {
        Frame(true);
    }
    EXPECT_EQ(log_, (std::vector<std::string>{"-5", "0", "10"}));
    Frame(false);
    Frame(true);
    // A release and a new press make a second press: three more entries, 6 in all.
    EXPECT_EQ(log_.size(), 6u);
}

TEST_F(BackAndKeys, AHandlerCanStopTheOnesAfterItForOnePress) {
    keys_.AddBackKeyListener(Action([this] {
                                 log_.push_back("first");
                                 // Marking the press handled keeps priority 1 from running; after
                                 // the release the flag reads false again.
                                 keys_.SetBackHandled(true);
                             }),
                             0);
    keys_.AddBackKeyListener(Log("second"), 1);
    Frame(true);
    Frame(false);
    EXPECT_EQ(log_, std::vector<std::string>{"first"});
    EXPECT_FALSE(keys_.BackHandled());
}

TEST_F(BackAndKeys, AHandlerRemovingItselfRunsOnceAndNotOnTheNextPress) {
    Action self;
    // self is captured by reference, so the lambda removes the very Action that is registered,
    // although it is assigned only after the lambda is made.
    self = Action([this, &self] {
        log_.push_back("self");
        keys_.RemoveBackKeyListener(self);
    });
    keys_.AddBackKeyListener(self, 0);
    keys_.AddBackKeyListener(Log("other"), 1);
    Frame(true);
    Frame(false);
    Frame(true);
    // other still runs during the press in which self removed itself.
    EXPECT_EQ(log_, (std::vector<std::string>{"self", "other", "other"}));
}

// A screen closed by an earlier handler takes its handlers away with it; they are not called
// for the press under way, whose dispatch would otherwise reach into the closed screen.
TEST_F(BackAndKeys, HandlersRemovedDuringADispatchAreNotCalledByIt) {
    struct Screen {
        std::vector<std::string>& Log;
        std::string Name;
    };
    // The listeners reach the screen through this unique_ptr by reference, so once close resets
    // it, calling them would dereference null.
    auto screen = std::make_unique<Screen>(Screen{log_, "screen"});
    Action onBack([&screen] { screen->Log.push_back(screen->Name + " back"); });
    Action onEnter([&screen] { screen->Log.push_back(screen->Name + " enter"); });
    // close holds copies of both Actions so it can remove the registered ones.
    auto close = [this, &screen, onBack, onEnter] {
        log_.push_back("close");
        keys_.RemoveBackKeyListener(onBack);
        keys_.RemoveKeyListener(Key::Enter, onEnter);
        screen.reset();
    };
    keys_.AddBackKeyListener(Action(close), 0);
    keys_.AddBackKeyListener(onBack, 1);
    keys_.AddKeyListener(Key::A, Action(close));
    keys_.AddKeyListener(Key::Enter, onEnter);

    Frame(true);
    EXPECT_EQ(log_, std::vector<std::string>{"close"});
    // onBack was removed, leaving only close registered for back.
    EXPECT_EQ(keys_.BackListenerCount(), 1);

    log_.clear();
    screen = std::make_unique<Screen>(Screen{log_, "again"});
    keys_.AddKeyListener(Key::Enter, onEnter);
    // The expected log shows A handled first: close removes Enter's listener before its turn.
    Frame(false, {Key::A, Key::Enter});
    EXPECT_EQ(log_, std::vector<std::string>{"close"});
}

TEST_F(BackAndKeys, EqualPrioritiesKeepTheirOrderAndRemovalTakesTheRightOne) {
    const Action a = Log("a"), b = Log("b"), c = Log("c"), d = Log("d");
    keys_.AddBackKeyListener(a, 3);
    keys_.AddBackKeyListener(b, 3);
    keys_.AddBackKeyListener(c, 3);
    keys_.AddBackKeyListener(d, 3);
    Frame(true);
    EXPECT_EQ(log_, (std::vector<std::string>{"a", "b", "c", "d"}));

    log_.clear();
    // Only c goes among four equal-priority entries; removing an Action never added changes
    // nothing.
    keys_.RemoveBackKeyListener(c);
    keys_.RemoveBackKeyListener(Log("never added"));
    Frame(false);
    Frame(true);
    EXPECT_EQ(log_, (std::vector<std::string>{"a", "b", "d"}));
}

TEST_F(BackAndKeys, KeyActionsRunOncePerPressEvenForKeysPressedTogether) {
    keys_.AddKeyListener(Key::Left, Log("left"));
    keys_.AddKeyListener(Key::Right, Log("right"));
    keys_.AddKeyListener(Key::Right, Log("right again"));

    // Both keys newly down in one frame each fire, Right's two listeners in the order added; the
    // next frame only holds them and fires nothing.
    Frame(false, {Key::Left, Key::Right});
    Frame(false, {Key::Left, Key::Right});
    Frame(false, {Key::Right});
    EXPECT_EQ(log_, (std::vector<std::string>{"left", "right", "right again"}));
    // Left was up for one frame, so this is a new press.
    Frame(false, {Key::Left});
    EXPECT_EQ(log_.back(), "left");
    EXPECT_EQ(log_.size(), 4u);
}

TEST_F(BackAndKeys, ADisabledControllerReadsNothing) {
    keys_.AddBackKeyListener(Log("back"), 0);
    // While disabled the press is not read, so once enabled the held back counts as a fresh press
    // and logs once.
    keys_.SetEnabled(false);
    Frame(true);
    keys_.SetEnabled(true);
    Frame(true);
    EXPECT_EQ(log_, std::vector<std::string>{"back"});
}

TEST(KeyRepeat, AHeldKeyRepeatsAfterTheDelayThenEveryInterval) {
    ScriptedInput input;
    KeyboardController keyboard([&input] { return &input; });
    std::vector<int> pressFrames;
    int frame = 0;
    // The handler fires on the first frame down, then after the delay, then at each interval while
    // held.
    keyboard.AddDelayedPressHandler(
        Key::Down, KeyboardController::PressHandler([&](Key) { pressFrames.push_back(frame); }));
    std::vector<KeyState> states;
    keyboard.KeyStateChangedEvent().AddListener(
        Callback<KeyState>([&states](KeyState s) { states.push_back(s); }));

    // Held for 120 frames (2 s at 60 per second), then released for 60.
    input.Keys = {Key::Down};
    for (frame = 1; frame <= 120; ++frame) {
        keyboard.Update(1.0f / 60.0f);
    }
    input.Keys.clear();
    for (; frame <= 180; ++frame) {
        keyboard.Update(1.0f / 60.0f);
    }

    ASSERT_GE(pressFrames.size(), 3u);
    EXPECT_EQ(pressFrames[0], 1);
    // Once 0.65 s are exceeded: 39 frames at 60 per second sum to just over it in floats.
    EXPECT_TRUE(pressFrames[1] == 39 || pressFrames[1] == 40) << pressFrames[1];
    // Then every 0.06 s: gaps of 3 and 4 frames averaging 3.6 until the release at frame 121.
    for (std::size_t i = 2; i < pressFrames.size(); ++i) {
        const int gap = pressFrames[i] - pressFrames[i - 1];
        EXPECT_TRUE(gap == 3 || gap == 4) << "gap " << gap << " before press " << i;
    }
    EXPECT_LE(pressFrames.back(), 120);
    // Averaged from the first repeat on, so the longer first delay does not count.
    const float average = static_cast<float>(pressFrames.back() - pressFrames[1]) / (pressFrames.size() - 2);
    EXPECT_NEAR(average, 3.6f, 0.15f);
    // The state event fires once at down and once at up, not on repeats.
    EXPECT_EQ(states, (std::vector<KeyState>{{Key::Down, true}, {Key::Down, false}}));
    EXPECT_FALSE(keyboard.IsKeyDown(Key::Down));
}

TEST(KeyRepeat, TheDelayListenerRefusesASecondDownOfAHeldKey) {
    ScriptedInput input;
    KeyboardController keyboard([&input] { return &input; });
    // A second down for a key already held, with no up between, is an ArgumentException.
    keyboard.DelayListener().OnKeyStateChanged(Key::A, true);
    EXPECT_THROW(keyboard.DelayListener().OnKeyStateChanged(Key::A, true), ArgumentException);
}

} // namespace
} // namespace lumbrix::test::io
