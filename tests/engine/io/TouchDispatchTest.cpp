/*
 * Tests TouchController dispatch through ScriptedListeners that log each call to a shared list.
 * Each Update takes every point present in a frame: a new id begins a touch, a changed position
 * moves it and a missing id ends it. Begin is offered from the highest priority down, in order of
 * adding within a priority, and each listener that takes the touch then gets its moves and end in
 * that same order. The MouseTouches tests feed the points CursorPointsFiller makes for the mouse
 * buttons into the same controller.
 */
#include "engine/input/CursorPointsFiller.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchController.h"
#include "tests/engine/io/IoFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lumbrix::test::io {
namespace {

// Writes every call into a shared log as "name begin 3"; answers and side effects are scripted.
class ScriptedListener : public ITouchListener {
public:
    // The log is held by reference and must outlive the listener.
    ScriptedListener(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

    // The hook runs before the handled flag is set and the answer returned, so a hook can record
    // the touch or destroy another listener mid-dispatch.
    bool TouchBegin(Touch& touch) override {
        log_.push_back(name_ + " begin " + std::to_string(touch.Id()));
        if (OnBegin) {
            OnBegin(touch);
        }
        if (HandleOnBegin) {
            touch.SetHandled(true);
        }
        return TakeOnBegin;
    }
    bool TouchMove(Touch& touch) override {
        log_.push_back(name_ + " move " + std::to_string(touch.Id()));
        if (OnMove) {
            OnMove(touch);
        }
        return KeepOnMove;
    }
    void TouchEnd(Touch& touch) override {
        log_.push_back(name_ + " end " + std::to_string(touch.Id()));
        if (OnEnd) {
            OnEnd(touch);
        }
    }

    // Defaults take every touch, leave it unhandled and keep it through every move.
    bool TakeOnBegin = true;
    bool HandleOnBegin = false;
    bool KeepOnMove = true;
    std::function<void(Touch&)> OnBegin;
    std::function<void(Touch&)> OnMove;
    std::function<void(Touch&)> OnEnd;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// A point of finger kind whose id is the one the listeners log.
CursorPoint Finger(int id, float x, float y) {
    return {{x, y}, id, Touch::FingerKind};
}

class TouchDispatch : public testing::Test {
protected:
    std::vector<std::string> log_;
    TouchController touches_;
};

TEST_F(TouchDispatch, EveryTakerOwnsTheTouchAndLowerPrioritiesAreStillOffered) {
    // a and b share priority 5, so they are called in the order added, and low, at 0, after them.
    ScriptedListener low("low", log_), a("a", log_), b("b", log_);
    touches_.AddListener(&low, 0);
    touches_.AddListener(&a, 5);
    touches_.AddListener(&b, 5);

    touches_.Update({Finger(1, 10, 10)});
    touches_.Update({Finger(1, 12, 10)});
    touches_.Update({});

    EXPECT_EQ(log_, (std::vector<std::string>{"a begin 1", "b begin 1", "low begin 1", "a move 1", "b move 1",
                                              "low move 1", "a end 1", "b end 1", "low end 1"}));
    EXPECT_EQ(touches_.LiveTouchCount(), 0);
}

TEST_F(TouchDispatch, HandledStopsTheOfferEvenWhenTheHandlerDeclines) {
    ScriptedListener high("high", log_), sameLevel("same", log_), low("low", log_);
    // high declines but marks the touch handled, which stops the offer before same and low; with
    // no owner, the move and end reach nobody.
    high.TakeOnBegin = false;
    high.HandleOnBegin = true;
    touches_.AddListener(&low, 0);
    touches_.AddListener(&high, 10);
    touches_.AddListener(&sameLevel, 10);

    touches_.Update({Finger(4, 0, 0)});
    touches_.Update({Finger(4, 5, 0)});
    touches_.Update({});

    EXPECT_EQ(log_, std::vector<std::string>{"high begin 4"});
}

TEST_F(TouchDispatch, AnOwnerThatDeclinesAMoveGetsNoFurtherMovesAndNoEnd) {
    ScriptedListener leaves("leaves", log_), stays("stays", log_);
    leaves.KeepOnMove = false;
    touches_.AddListener(&leaves, 1);
    touches_.AddListener(&stays, 0);

    touches_.Update({Finger(2, 0, 0)});
    // leaves declines its first move and is dropped; stays keeps getting moves and the end.
    touches_.Update({Finger(2, 1, 0)});
    touches_.Update({Finger(2, 2, 0)});
    touches_.Update({});

    EXPECT_EQ(log_, (std::vector<std::string>{"leaves begin 2", "stays begin 2", "leaves move 2",
                                              "stays move 2", "stays move 2", "stays end 2"}));
}

TEST_F(TouchDispatch, AStillPointBeginsOnceAndMovesOnlyWhenItsPositionChanges) {
    ScriptedListener l("l", log_);
    touches_.AddListener(&l, 0);
    Touch* touch = nullptr;
    l.OnBegin = [&touch](Touch& t) { touch = &t; };

    // Four frames at the same spot give a single begin and no move.
    for (int i = 0; i < 4; ++i) {
        touches_.Update({Finger(9, 100, 100)});
    }
    EXPECT_EQ(log_, std::vector<std::string>{"l begin 9"});
    touches_.Update({Finger(9, 90, 130)});
    touches_.Update({Finger(9, 95, 110)});

    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(log_.size(), 3u);
    EXPECT_EQ(touch->StartPosition(), Vector2(100, 100));
    EXPECT_EQ(touch->PreviousPosition(), Vector2(90, 130));
    EXPECT_EQ(touch->Position(), Vector2(95, 110));
    // The largest distance per axis, not the current one.
    EXPECT_EQ(touch->MaxDistance(), Vector2(10, 30));
    EXPECT_TRUE(touch->IsActive());
}

TEST_F(TouchDispatch, ATouchIsStillWholeDuringItsEndAndReusedAfterwards) {
    ScriptedListener first("first", log_), second("second", log_);
    touches_.AddListener(&first, 1);
    touches_.AddListener(&second, 0);
    Touch* begun = nullptr;
    first.OnBegin = [&begun](Touch& t) { begun = &t; };
    std::vector<std::string> seenAtEnd;
    auto record = [&seenAtEnd](Touch& t) {
        seenAtEnd.push_back(std::to_string(t.Id()) + (t.IsActive() ? " active" : " ended") + " at " +
                            std::to_string(static_cast<int>(t.Position().X)));
    };
    first.OnEnd = record;
    second.OnEnd = record;

    touches_.Update({Finger(7, 40, 0)});
    // The empty frame ends id 7; first, at priority 1, ends before second, and both read it
    // inactive at 40.
    touches_.Update({});
    // Both owners read the ended touch as it was, not a cleaned pool object.
    EXPECT_EQ(seenAtEnd, (std::vector<std::string>{"7 ended at 40", "7 ended at 40"}));

    Touch* reused = nullptr;
    first.OnBegin = [&reused](Touch& t) { reused = &t; };
    // The new touch reuses the same object, now with id 8 and the handled flag cleared.
    touches_.Update({Finger(8, 0, 0)});
    EXPECT_EQ(reused, begun);
    EXPECT_EQ(reused->Id(), 8);
    EXPECT_FALSE(reused->Handled());
}

TEST_F(TouchDispatch, RemovingAListenerDetachesItFromLiveTouches) {
    ScriptedListener a("a", log_), b("b", log_);
    touches_.AddListener(&a, 0);
    touches_.AddListener(&b, 0);
    touches_.Update({Finger(3, 0, 0)});
    // Removed while owning touch 3, a gets neither its move nor its end; removing it again throws.
    touches_.RemoveListener(&a);
    touches_.Update({Finger(3, 1, 0)});
    touches_.Update({});

    EXPECT_EQ(log_, (std::vector<std::string>{"a begin 3", "b begin 3", "b move 3", "b end 3"}));
    EXPECT_TRUE(touches_.GetListeners(0) == std::vector<ITouchListener*>{&b});
    EXPECT_THROW(touches_.RemoveListener(&a), KeyNotFoundException);
}

// An owner that goes away while another owner is called leaves the controller in its destructor;
// it must not be called afterwards, whichever event is being dispatched.
TEST_F(TouchDispatch, AnOwnerDestroyedByAnotherOwnerGetsNothingMore) {
    struct Leaving : ScriptedListener {
        Leaving(std::vector<std::string>& log, TouchController& touches)
            : ScriptedListener("second", log), Touches(touches) {}
        // The destructor removes the listener from the controller, so dispatch after the reset
        // skips it.
        ~Leaving() override { Touches.RemoveListener(this); }
        TouchController& Touches;
    };
    enum class When { Begin, Move, End };
    // first, at priority 1, is called before second, so destroying second in a phase removes
    // second's call in that phase and every later one.
    const struct {
        When Phase;
        std::vector<std::string> Expected;
    } cases[] = {
        {When::Begin, {"first begin 1", "first move 1", "first end 1"}},
        {When::Move, {"first begin 1", "second begin 1", "first move 1", "first end 1"}},
        {When::End, {"first begin 1", "second begin 1", "first move 1", "second move 1", "first end 1"}},
    };
    for (const auto& c : cases) {
        log_.clear();
        ScriptedListener first("first", log_);
        auto second = std::make_unique<Leaving>(log_, touches_);
        touches_.AddListener(&first, 1);
        touches_.AddListener(second.get(), 0);
        auto drop = [&second](Touch&) { second.reset(); };
        (c.Phase == When::Begin ? first.OnBegin : c.Phase == When::Move ? first.OnMove : first.OnEnd) = drop;
        touches_.Update({Finger(1, 0, 0)});
        touches_.Update({Finger(1, 1, 0)});
        touches_.Update({});
        EXPECT_EQ(log_, c.Expected) << static_cast<int>(c.Phase);
        EXPECT_EQ(second, nullptr);
        // first is local to the loop, so it is removed before it goes out of scope.
        touches_.RemoveListener(&first);
    }
}

// The mouse buttons as pseudo-touches, through the filler and the controller together.
TEST(MouseTouches, ButtonsBecomeTouchesWithFixedIdsAndEndIndependently) {
    // Reset clears the filler's state left by earlier tests.
    CursorPointsFiller::Reset();
    ScriptedInput input;
    TouchController touches;
    std::vector<std::string> log;
    ScriptedListener l("l", log);
    touches.AddListener(&l, 0);
    std::vector<int> kinds;
    l.OnBegin = [&kinds](Touch& t) { kinds.push_back(t.Kind()); };
    auto frame = [&] {
        std::vector<CursorPoint> points;
        CursorPointsFiller::FillPoints(points, input);
        touches.Update(points);
    };

    input.Mouse.Position = {300, 200};
    input.Mouse.Left = true;
    frame();
    input.Mouse.Right = true;
    frame();
    input.Mouse.Left = false;
    // Releasing left ends id -1 while -2 goes on; left, right and middle map to ids -1, -2, -3 and
    // kinds 1, 2, 3.
    frame();
    input.Mouse.Middle = true;
    frame();

    EXPECT_EQ(log, (std::vector<std::string>{"l begin -1", "l begin -2", "l end -1", "l begin -3"}));
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3}));
}

TEST(MouseTouches, AFingerAtTheMousePositionStandsInForTheLeftButtonOnly) {
    struct Case {
        const char* name;
        Vector2 finger;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"finger on the mouse", {300, 200}, {5, -2, -3}},
        {"finger elsewhere", {301, 200}, {5, -1, -2, -3}},
    };
    for (const Case& c : cases) {
        CursorPointsFiller::Reset();
        ScriptedInput input;
        input.Mouse = {{300, 200}, true, true, true, 0};
        input.Touches = {{5, c.finger}};
        std::vector<CursorPoint> points;
        CursorPointsFiller::FillPoints(points, input);
        std::vector<int> ids;
        // The finger comes first; every negative id, a mouse point, sits at the mouse position,
        // and -1 is left out only when the finger is exactly there.
        for (const CursorPoint& p : points) {
            ids.push_back(p.Id);
            if (p.Id < 0) {
                EXPECT_EQ(p.Position, Vector2(300, 200)) << c.name;
            }
        }
        EXPECT_EQ(ids, c.ids) << c.name;
    }
}

TEST(MouseTouches, AFasterMouseScalesMovesPastTwoPixelsInFullScreenOnly) {
    IoGameFixture f;
    f.Game->Config()->MouseSpeed = 2.0f;
    struct Step {
        bool fullScreen;
        Vector2 mouse;
        Vector2 cursor;
    };
    // Each step is measured from the cursor the previous one left, so (121, 101) is 1 px from
    // (120, 100), and the windowed 20 px move to (141, 101) stays unscaled.
    const Step steps[] = {
        {true, {100, 100}, {100, 100}}, // the first position is only recorded
        {true, {110, 100}, {120, 100}}, // 10 px becomes 20 px, and the system cursor follows
        {true, {121, 101}, {121, 101}}, // moves of 2 px or less pass unchanged
        {false, {141, 101}, {141, 101}},
    };
    for (const Step& s : steps) {
        f.Host.FullScreen = s.fullScreen;
        f.Input.Mouse.Position = s.mouse;
        EXPECT_EQ(CursorPointsFiller::AdjustMouseSpeed(s.mouse), s.cursor);
        // The input's mouse position is rewritten to the adjusted cursor.
        EXPECT_EQ(f.Input.Mouse.Position, s.cursor);
    }
    f.Game->Config()->MouseSpeed = 1.02f;
    // Full screen is still off from the last step, so this position passes unchanged.
    EXPECT_EQ(CursorPointsFiller::AdjustMouseSpeed({500, 500}), Vector2(500, 500));
}

} // namespace
} // namespace lumbrix::test::io
