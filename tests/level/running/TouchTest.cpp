// Touch routing in a running level: which object a finger reaches, free touches taken later, eye
// targets, and the HUD buttons that an object covers.

#include "tests/level/running/RunningFixture.h"

#include "world/builder/LevelBuilderBase.h"
#include "objects/hero/HeroBodyClip.h"
#include "engine/scene/Node.h"
#include "world/ClickableComparer.h"
#include "level/CoveredButtons.h"
#include "world/TouchPositionProvider.h"
#include "world/physics/PhysicsWorld.h"
#include "widgets/Button.h"
#include "widgets/RadialSprite.h"
#include "level/PausePanel.h"

#include <box2d/b2_body.h>

namespace lumbrix::test {
namespace {

// Level pixels per physics unit. Touch multiplies by it, so x 10 becomes 300 pixels, and the tests
// divide the pause button's pixel place by it to set a body there.
constexpr float Unit = 30.0f;

// Each test writes a level into the temp folder, loads it through a harness and plays to frame 1,
// so the first Frame() call reports "frame 2". Touch queues a finger for the next step, and Frame
// plays exactly one step.
class TouchTest : public ::testing::Test {
protected:
    // The level comes by value, so the floor box is added to this copy only. The floor spans x 0
    // to 53.34 units, about the default 1600-pixel width.
    void Open(LevelXml level) {
        // The old harness is destroyed before the new level file is written over the same name and
        // loaded.
        harness.reset();
        harness = MakeHarness(
            level.Box(26.67f, 1, 26.67f, 1, {{"id", "floor"}}).Write(folder.Path(), "level1002iPhone.xml"));
        // Play also drains the events left from loading, so later calls see only their own frames.
        Play(*harness, 1);
    }
    LumbrixGame& Level() { return harness->Level(); }
    // A finger (1) at a point in physics units, for the next frame.
    void Touch(float x, float y, LevelHarness::TouchPhase phase, int finger = 1) {
        // The harness takes pixels, so physics units are scaled by Unit here.
        harness->SetTouch(finger, {x * Unit, y * Unit}, phase);
    }
    // This returns the events of the single frame just played, plus any left untaken before it.
    std::vector<std::string> Frame() { return Play(*harness, harness->Frame() + 1); }

    // Members are destroyed in reverse order. The harness goes first, then the test classes are
    // unregistered and Seen() is cleared, and then the folder goes.
    lumbrix::test::TempFolder folder;
    TestClasses classes;
    std::unique_ptr<LevelHarness> harness;
};

// The id and clipType come first and the extra settings are appended after them, so each box is
// built as a TestClickable.
const Attributes Clickable(const char* id, Attributes more = {}) {
    Attributes config{{"id", id}, {"clipType", "TestClickable"}};
    config.insert(config.end(), more.begin(), more.end());
    return config;
}

// The finger lands on "near", while "far" is 1.2 units away, yet priority 2 beats priority 1.
// Later moves and the end go to the owner without asking again.
TEST_F(TouchTest, TheHigherPriorityIsAskedFirstEvenWhenFartherAway) {
    Open(LevelXml()
             .Box(10, 10, 0.5f, 0.5f, Clickable("near", {{"priority", "1"}}))
             .Box(11.2f, 10, 0.5f, 0.5f, Clickable("far", {{"priority", "2"}})));
    Touch(10, 10, LevelHarness::TouchPhase::Begin);
    EXPECT_EQ(Matching(Frame(), "touch"), std::vector<std::string>{"frame 2: touch 1 begin owner far"});
    EXPECT_EQ(Seen(), std::vector<std::string>{"far began"});
    Touch(10.2f, 10, LevelHarness::TouchPhase::Move);
    Frame();
    Touch(10.2f, 10, LevelHarness::TouchPhase::End);
    EXPECT_EQ(Matching(Frame(), "touch"), std::vector<std::string>{"frame 4: touch 1 end owner far"});
    EXPECT_EQ(Seen(), (std::vector<std::string>{"far began", "far move", "far end"}));
}

// "first" is asked first for its priority and refuses, so "second" gets the touch. Finger 2
// reaches only "never", which refuses, so it stays on the free list.
TEST_F(TouchTest, ARefusalPassesTheTouchOnAndWhenAllRefuseItStaysFree) {
    Open(LevelXml()
             .Box(10, 10, 0.5f, 0.5f, Clickable("first", {{"priority", "2"}, {"refuse", ""}}))
             .Box(10.5f, 10, 0.5f, 0.5f, Clickable("second", {{"priority", "1"}}))
             .Box(30, 10, 0.5f, 0.5f, Clickable("never", {{"refuse", ""}})));
    Touch(10, 10, LevelHarness::TouchPhase::Begin);
    EXPECT_EQ(Matching(Frame(), "touch"), std::vector<std::string>{"frame 2: touch 1 begin owner second"});
    EXPECT_EQ(Seen(), (std::vector<std::string>{"first began", "second began"}));

    Touch(30, 10, LevelHarness::TouchPhase::Begin, 2);
    EXPECT_EQ(Matching(Frame(), "touch 2"), std::vector<std::string>{"frame 3: touch 2 begin free"});
    ASSERT_EQ(Level().Touches().FreeTouches().size(), 1u);
    EXPECT_EQ(Level().Touches().FreeTouches()[0]->Id(), 2);
}

// "picky" has no acceptFree setting, so a free finger sliding onto it stays free. "rope" accepts
// free touches and takes the finger on the move; it hears began before the move.
TEST_F(TouchTest, AFreeTouchIsTakenByAnObjectThatAcceptsItOnTheMoveOrInALaterFrame) {
    Open(LevelXml()
             .Box(20, 10, 0.5f, 0.5f, Clickable("picky"))
             .Box(40, 10, 0.5f, 0.5f, Clickable("rope", {{"acceptFree", ""}}))
             .Box(45, 20, 0.5f, 0.5f, Clickable("later", {{"acceptFree", ""}})));
    Touch(30, 10, LevelHarness::TouchPhase::Begin);
    EXPECT_EQ(Matching(Frame(), "touch"), std::vector<std::string>{"frame 2: touch 1 begin free"});
    // Over an object that takes only touches begun on it: still free.
    Touch(20, 10, LevelHarness::TouchPhase::Move);
    EXPECT_EQ(Matching(Frame(), "touch"), std::vector<std::string>{"frame 3: touch 1 move free"});
    Touch(40, 10, LevelHarness::TouchPhase::Move);
    EXPECT_EQ(Matching(Frame(), "touch"), std::vector<std::string>{"frame 4: touch 1 move owner rope"});
    EXPECT_EQ(Seen(), (std::vector<std::string>{"rope began", "rope move"}));
    EXPECT_TRUE(Level().Touches().FreeTouches().empty());

    // A resting finger is offered again each frame: an object that comes under it takes it.
    Seen().clear();
    Touch(45, 10, LevelHarness::TouchPhase::Begin, 2);
    Frame();
    // Finger 2 rests at (45, 10), and "later" starts at (45, 20). Moving its body under the finger
    // makes the next frame offer the free touch to it.
    b2Body* later = harness->BodyOf("later");
    PhysicsWorld::Of(later).SetTransform(later, {45, 10}, 0.0f, true);
    Frame();
    EXPECT_EQ(Seen(), std::vector<std::string>{"later began"});
    EXPECT_TRUE(Level().Touches().FreeTouches().empty());
}

// One finger gives one touch provider of weight 5, and the watcher hears it added and removed. A
// finger that begins while the pause panel is open logs nothing and makes no provider, so its end,
// after the panel is hidden, also logs nothing.
TEST_F(TouchTest, ATouchBegunInThePauseHasNoProviderAndItsEndTellsNoWatcher) {
    Open(LevelXml());
    auto watcher = std::make_shared<Watcher>();
    Level().Touches().AddWatcher(watcher);
    Touch(10, 10, LevelHarness::TouchPhase::Begin);
    Frame();
    EXPECT_EQ(Level().Touches().Providers().size(), 1u);
    EXPECT_EQ(Level().Touches().TotalWeight(), 5.0f);
    Touch(10, 10, LevelHarness::TouchPhase::End);
    Frame();
    EXPECT_TRUE(Level().Touches().Providers().empty());
    EXPECT_EQ(Level().Touches().TotalWeight(), 0.0f);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"watcher added", "watcher removed"}));

    Seen().clear();
    Level().OpenPausePanel();
    Touch(12, 10, LevelHarness::TouchPhase::Begin, 2);
    EXPECT_TRUE(Matching(Frame(), "touch").empty());
    Level().PausePanel()->Hide();
    Touch(12, 10, LevelHarness::TouchPhase::End, 2);
    EXPECT_TRUE(Matching(Frame(), "touch").empty());
    EXPECT_TRUE(Level().Touches().Providers().empty());
    EXPECT_TRUE(Seen().empty());
}

// Once the finger lifts, the provider drops its touch but keeps reporting the last place, (10,
// 12).
TEST_F(TouchTest, AFingerIsAnEyeTargetInTheLevelAndKeepsItsLastPlaceOnceLifted) {
    Open(LevelXml());
    Touch(10, 12, LevelHarness::TouchPhase::Begin);
    Frame();
    const tarvel2d::Touch* touch = Level().Touches().FreeTouches().at(0);
    std::shared_ptr<TouchPositionProvider> provider = Level().Touches().GetTouchProvider(*touch);
    ASSERT_NE(provider, nullptr);
    EXPECT_NEAR(provider->PositionVec().X, 10.0f, 0.01f);
    EXPECT_NEAR(provider->PositionVec().Y, 12.0f, 0.01f);
    Touch(10, 12, LevelHarness::TouchPhase::End);
    Frame();
    EXPECT_EQ(provider->Touch(), nullptr);
    EXPECT_NEAR(provider->PositionVec().Y, 12.0f, 0.01f);
}

// The hero registers itself as a provider before the rope's weight-1 provider is added. The cut
// between 0.83 and 0.84 fits a hero weight of 5 against 1, since 5/6 is about 0.833.
TEST_F(TouchTest, TheWeightedChoiceWalksTheProvidersInOrder) {
    Open(LevelXml().Box(10, 3, 1, 1, {{"id", "hero"}, {"dynamic", ""}, {"clipType", "HeroBodyClip"}}));
    ASSERT_NE(Level().Registry().One<HeroBodyClip>(), nullptr);
    auto rope = std::make_shared<FixedProvider>(tarvel2d::Vector2(1, 1));
    Level().Touches().AddPositionProvider({rope, 1.0f});
    const std::shared_ptr<IVectorPositionProvider> hero = Level().Registry().One<HeroBodyClip>();
    const std::pair<double, std::shared_ptr<IVectorPositionProvider>> cases[] = {
        {0.0, hero}, {0.5, hero}, {0.83, hero}, {0.84, rope}, {0.9, rope}, {0.999999, rope}};
    for (const auto& [u, expected] : cases)
        EXPECT_EQ(Level().Touches().ChooseProvider(u), expected) << u;

    auto random = Level().Touches().GetRandomPositionProvider();
    EXPECT_TRUE(random == hero || random == rope);
}

// Higher priority comes first whatever the distance. Within a priority the nearer comes first, but
// distances 0.00005 apart tie and keep their input order, while 0.0002 apart do not. The last case
// gives the priority-3 entries (index 3 at distance 2, then index 1 at distance 9) and then the
// priority-0 entries (index 2, then index 0).
TEST(ClickableComparerTest, EqualPrioritiesGoByDistanceWithinAToleranceAndKeepTheirOrderOnATie) {
    struct Case {
        std::vector<std::pair<int32_t, float>> Keys;
        std::vector<int> Order;
    };
    const Case cases[] = {
        {{{1, 1.0f}, {2, 5.0f}}, {1, 0}},
        {{{1, 1.00005f}, {1, 1.0f}}, {0, 1}},
        {{{1, 1.0f}, {1, 1.00005f}}, {0, 1}},
        {{{1, 1.0002f}, {1, 1.0f}}, {1, 0}},
        {{{1, 1.0f}, {1, 1.0002f}}, {0, 1}},
        // Ties that do not chain: each neighbour ties, the ends do not.
        {{{1, 1.00016f}, {1, 1.00008f}, {1, 1.0f}}, {0, 1, 2}},
        {{{0, 3.0f}, {3, 9.0f}, {0, 1.0f}, {3, 2.0f}}, {3, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        std::vector<ClickableComparer::Candidate> candidates;
        for (const auto& [priority, distance] : c.Keys) {
            ClickableComparer::Candidate candidate;
            candidate.Priority = priority;
            candidate.Distance = distance;
            candidates.push_back(candidate);
        }
        std::vector<ClickableComparer::Candidate> sorted = candidates;
        ClickableComparer::Sort(sorted);
        std::vector<int> order;
        // The keys are distinct within each case, so every sorted candidate maps back to exactly
        // one input index.
        for (const auto& s : sorted) {
            for (std::size_t i = 0; i < candidates.size(); ++i)
                if (candidates[i].Priority == s.Priority && candidates[i].Distance == s.Distance)
                    order.push_back(static_cast<int>(i));
        }
        EXPECT_EQ(order, c.Order);
    }
}

class CoveredButtonTest : public TouchTest {
protected:
    // The pause button's centre in level pixels.
    tarvel2d::Vector2 PauseButtonAt() {
        // The transformations are refreshed first so that GlobalMatrix is current. The button's
        // origin is then taken to global space and back into the content node, which gives level
        // pixels.
        Button& button = *Level().Hud().PauseButton();
        button.RefreshParentTransformations();
        const tarvel2d::Vector2 global =
            tarvel2d::Matrix4x4::Transform({0.0f, 0.0f}, button.GetVisualState()->GlobalMatrix);
        return Level().ContentNode()->GlobalToLocal(global, true);
    }
    // Presses the button for the frames, then lifts the finger.
    void Press(int frames) {
        // Finger 3 holds for the given number of frames, then an extra frame plays the lift.
        const tarvel2d::Vector2 at = PauseButtonAt();
        harness->SetTouch(3, at, LevelHarness::TouchPhase::Begin);
        Play(*harness, harness->Frame() + frames);
        harness->SetTouch(3, at, LevelHarness::TouchPhase::End);
        Frame();
    }
};

// The 3-unit box is moved over the pause button. After 30 frames the button counts as covered,
// needs a 3-second hold, and its parent is faded to 0.25.
TEST_F(CoveredButtonTest, ACoveredPauseButtonNeedsAThreeSecondHoldThatReleasesTheObjectsTouch) {
    Open(LevelXml().Box(10, 10, 1.5f, 1.5f, Clickable("cover")));
    const tarvel2d::Vector2 at = PauseButtonAt() / Unit;
    b2Body* cover = harness->BodyOf("cover");
    PhysicsWorld::Of(cover).SetTransform(cover, at, 0.0f, true);
    Play(*harness, harness->Frame() + 30);
    EXPECT_TRUE(Level().Hud().Covered()->IsCovered(*Level().Hud().PauseButton()));
    EXPECT_EQ(Level().Hud().PauseButton()->HoldTime(), 3.0f);
    EXPECT_NEAR(Level().Hud().PauseButton()->Parent()->OpacityFloat(), 0.25f, 1e-4f);

    // Two seconds: the object had the touch all along and the level goes on.
    Press(120);
    EXPECT_FALSE(Level().Paused());
    EXPECT_EQ(Seen(), (std::vector<std::string>{"cover began", "cover end"}));

    // Three seconds: the hold releases the object's touch, then the button pauses the level.
    Seen().clear();
    const tarvel2d::Vector2 button = PauseButtonAt();
    harness->SetTouch(3, button, LevelHarness::TouchPhase::Begin);
    // The hold is 180 frames, so 170 of them show a progress of about 0.94 with no pause yet. The
    // next 15 frames pass 180, and the hold ends the box's touch before pausing.
    Play(*harness, harness->Frame() + 170);
    EXPECT_FALSE(Level().Paused());
    EXPECT_NEAR(Level().Hud().PauseButton()->RevealBackground()->Progress(), 170.0f / 180.0f, 0.02f);
    Play(*harness, harness->Frame() + 15);
    EXPECT_TRUE(Level().Paused());
    EXPECT_EQ(Seen(), (std::vector<std::string>{"cover began", "cover end"}));
    harness->SetTouch(3, button, LevelHarness::TouchPhase::End);
    Frame();
    EXPECT_EQ(Seen().size(), 2u) << "the released object hears no second end";
}

// moveTo places the box, plays 10 frames and keeps the "button" events with their frame prefix
// stripped. A shift of 0.1 units that stays over the button logs nothing new, so only the two
// changes of cover appear.
TEST_F(CoveredButtonTest, TheLevelLogsEachChangeOfAButtonsCover) {
    Open(LevelXml().Box(10, 10, 1.5f, 1.5f, Clickable("cover")));
    b2Body* cover = harness->BodyOf("cover");
    const tarvel2d::Vector2 away(cover->GetPosition().x, cover->GetPosition().y);
    std::vector<std::string> seen;
    const auto moveTo = [&](tarvel2d::Vector2 at) {
        PhysicsWorld::Of(cover).SetTransform(cover, at, 0.0f, true);
        for (const std::string& line : Matching(Play(*harness, harness->Frame() + 10), "button"))
            seen.push_back(line.substr(line.find(": ") + 2));
    };
    moveTo(away);
    EXPECT_TRUE(seen.empty()) << "an uncovered button logs nothing";
    moveTo(PauseButtonAt() / Unit);
    moveTo(PauseButtonAt() / Unit + tarvel2d::Vector2(0.1f, 0.0f));
    moveTo(away);
    EXPECT_EQ(seen, (std::vector<std::string>{"button pause covered", "button pause uncovered"}));
}

// The box lies elsewhere, so the button keeps a zero hold time and full opacity, and a 3-frame
// press pauses the level and shows the panel.
TEST_F(CoveredButtonTest, AnUncoveredPauseButtonPausesOnAPlainClick) {
    Open(LevelXml().Box(10, 10, 1.5f, 1.5f, Clickable("elsewhere")));
    Play(*harness, 30);
    EXPECT_FALSE(Level().Hud().Covered()->IsCovered(*Level().Hud().PauseButton()));
    EXPECT_EQ(Level().Hud().PauseButton()->HoldTime(), 0.0f);
    EXPECT_NEAR(Level().Hud().PauseButton()->Parent()->OpacityFloat(), 1.0f, 1e-4f);
    Press(3);
    EXPECT_TRUE(Level().Paused());
    EXPECT_TRUE(Level().PausePanel()->Visible());
}

} // namespace
} // namespace lumbrix::test
