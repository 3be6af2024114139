// The hint kinds that watch ropes, rope points, teleports, rail platforms, aimable springs and bands,
// played on their sample levels: what shows and hides each one, and soft restarts that neither pile
// up handlers nor keep a hint from showing again.
#include "tests/objects/hints/HintFixture.h"
#include "tests/level/running/RunningFixture.h"
#include "tests/support/LevelSource.h"

#include "objects/hints/MoveHint.h"
#include "objects/hints/MultitouchHint.h"
#include "objects/hints/Portal2Hint.h"
#include "objects/hints/PortalHint.h"
#include "objects/hints/RelsHint.h"
#include "objects/hints/RotatableSpringHint.h"
#include "objects/hints/SlingshotHint.h"
#include "objects/hints/SnotLinkHint.h"
#include "objects/hints/SnotReleaseHint.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/ropes/SnotBodyClip.h"
#include "objects/ropes/SnotPoint.h"
#include "objects/ropes/StrongSnotBodyClip.h"
#include "objects/springs/RotatableSpringBodyClip.h"
#include "objects/trampolines/TrampolineBodyClip.h"
#include "objects/devices/DragableBodyClip.h"
#include "objects/teleports/TeleportBodyClip.h"

#include <box2d/b2_body.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace lumbrix::test {
namespace {

using Phase = LevelHarness::TouchPhase;
using tarvel2d::Vector2;

// Scale between physics units and level pixels: HeroPixels multiplies a Box2D position by it and
// PlaceHero divides by it, so a body at (6, 11) sits at pixels (180, 330), where the portal tests
// put the hero.
constexpr float HintPixels = 30.0f;

// Holds one running level and every event it has sent since Open; each helper that steps also
// drains the harness into events, so Count and All see the whole history in frame order.
class HintKindsTest : public ::testing::Test {
public:
    // The old harness is destroyed before the new one is made, so two levels never exist at once;
    // clearing events makes every count start from zero for the new level.
    void Open(int number) {
        harness.reset();
        events.clear();
        harness = MakeHarness(SampleLevel(number));
        Collect();
    }
    // Looks the id up in the builder's object map; the result is null both when the id is missing
    // and when the object is not a T, so one ASSERT_TRUE on it checks both.
    template <class T = BodyClip> std::shared_ptr<T> Object(const std::string& id) {
        auto& objects = harness->Level().Builder()->Objects();
        auto found = objects.find(id);
        return found == objects.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
    }
    // Appends what the harness hands over after the step just run, keeping the order in which
    // events were sent.
    void Collect() {
        for (std::string& event : harness->TakeEvents())
            events.push_back(std::move(event));
    }
    // Collecting after each single step, not once at the end, keeps events in step with frames for
    // tests that stop as soon as an event appears.
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) {
            harness->Step();
            Collect();
        }
    }
    // The callback goes to the harness's Step, which is how the touch helpers put a finger change
    // into the frame being stepped.
    void StepWith(const std::function<void()>& before) {
        harness->Step(before);
        Collect();
    }
    // Steps up to an absolute frame; max(0, ...) makes it a no-op once the level is already past
    // it, so at frame 250 a call for 240 runs nothing.
    void Until(int frame) { Steps(std::max(0, frame - harness->Frame())); }
    // A finger put down, moved and lifted, two frames apart.
    void Drag(Vector2 from, Vector2 to, int finger = 1) {
        StepWith([&] { harness->SetTouch(finger, from, Phase::Begin); });
        Steps(2);
        // The finger jumps from the start point to the target in one Move; there are no positions
        // in between.
        StepWith([&] { harness->SetTouch(finger, to, Phase::Move); });
        Steps(2);
        StepWith([&] { harness->SetTouch(finger, to, Phase::End); });
    }
    // Begin and End at the same point, two frames apart, with no Move in between.
    void Tap(Vector2 at, int finger = 1) {
        StepWith([&] { harness->SetTouch(finger, at, Phase::Begin); });
        Steps(2);
        StepWith([&] { harness->SetTouch(finger, at, Phase::End); });
    }
    std::shared_ptr<HeroBodyClip> Hero() { return Object<HeroBodyClip>("hero"); }
    // Reads the body's Box2D position and scales it to pixels, so the result can be used as a
    // touch point.
    Vector2 HeroPixels() {
        const b2Vec2 at = Hero()->Body()->GetPosition();
        return {at.x * HintPixels, at.y * HintPixels};
    }
    // Drags the rope's end onto the hero.
    void LinkToHero(SnotBodyClip& rope) {
        // The end point is in physics units and is scaled to pixels; the six extra frames let the
        // link events reach events before the caller checks Joined.
        Drag(rope.EndPosition() * HintPixels, HeroPixels());
        Steps(6);
    }
    // A tap on the eye at the rope's start lets it go.
    void ReleaseRope(SnotBodyClip& rope) {
        // The start point is scaled to pixels like the end point in LinkToHero, and six frames
        // follow for the same reason.
        Tap(rope.StartPosition() * HintPixels);
        Steps(6);
    }
    // Puts the hero at level pixels, at rest.
    void PlaceHero(Vector2 pixels) {
        b2Body* body = Hero()->Body();
        // Pixels are turned back into physics units, so (180, 330) becomes (6, 11); the move goes
        // through the body's PhysicsWorld rather than straight to the body.
        PhysicsWorld::Of(body).SetTransform(body, pixels / HintPixels, 0.0f);
        // Velocities are cleared so the hero does not carry its earlier motion into the new spot,
        // and waking it makes sure the next step simulates it.
        body->SetLinearVelocity({0.0f, 0.0f});
        body->SetAngularVelocity(0.0f);
        body->SetAwake(true);
    }
    // Counts the collected events that Matching picks for the text; the tests pass either a kind
    // alone or a kind followed by an id.
    int Count(const std::string& text) const { return static_cast<int>(Matching(events, text).size()); }
    // One event per line, for failure messages.
    std::string All() const {
        std::string all;
        for (const std::string& event : events)
            all += event + "\n";
        return all;
    }
    // A hint that is fading out still counts as showing until its opacity reaches zero, and a
    // visible clip at zero opacity does not count.
    static bool Showing(const FadeHint& hint) {
        return hint.Clip()->Visible() && hint.Clip()->OpacityFloat() > 0.0f;
    }
    static float Opacity(const FadeHint& hint) { return hint.Clip()->OpacityFloat(); }

    std::unique_ptr<LevelHarness> harness;
    std::vector<std::string> events;
};

// Level 1054 has three ropes watched by one hint: it shows when the second rope links, fades when
// the count drops from three to two, and shows again when the count climbs back to two.
TEST_F(HintKindsTest, MultitouchShowsAtTheSecondHoldingRopeNotTheThirdFadesBackAtTwoAndShowsAgain) {
    Open(1054);
    auto hint = Object<MultitouchHint>("twoHint");
    auto left = Object<StrongSnotBodyClip>("left");
    auto right = Object<StrongSnotBodyClip>("right");
    auto top = Object<StrongSnotBodyClip>("top");
    ASSERT_TRUE(hint && left && right && top);
    EXPECT_EQ(hint->RopeCount(), 3u);
    // Frame 240 is past the point where the timed hints in these samples show, so a zero count
    // here means no timer drives this kind.
    Until(240);
    EXPECT_EQ(Count("Hint shown: MultitouchHint"), 0) << "never on the timer\n" << All();

    LinkToHero(*left);
    ASSERT_TRUE(left->Joined()) << All();
    EXPECT_EQ(hint->LinkedCount(), 1);
    EXPECT_EQ(Count("Hint shown: MultitouchHint"), 0);
    LinkToHero(*right);
    ASSERT_TRUE(right->Joined()) << All();
    // The second link is the one that shows the hint, and the event carries the hint's id.
    EXPECT_EQ(Count("Hint shown: MultitouchHint twoHint"), 1) << All();
    LinkToHero(*top);
    ASSERT_TRUE(top->Joined()) << All();
    EXPECT_EQ(hint->LinkedCount(), 3);
    EXPECT_EQ(Count("Hint shown: MultitouchHint"), 1) << "the third rope shows nothing new";
    Steps(60);
    EXPECT_TRUE(Showing(*hint));

    // Going from three linked ropes to two sends the hidden event, even though two ropes are still
    // held.
    ReleaseRope(*top);
    EXPECT_EQ(hint->LinkedCount(), 2);
    EXPECT_EQ(Count("Hint hidden: MultitouchHint"), 1) << All();
    // At 60 frames a second a 0.5 s fade is 30 frames; 40 leaves a margin.
    Steps(40);
    EXPECT_FALSE(hint->Clip()->Visible()) << "a half-time fade is over in 0.5 s";
    // Dropping to one and linking again back up to two gives a second shown event, so the hint is
    // not used up by its first fade.
    ReleaseRope(*right);
    EXPECT_EQ(hint->LinkedCount(), 1);
    LinkToHero(*right);
    EXPECT_EQ(hint->LinkedCount(), 2);
    EXPECT_EQ(Count("Hint shown: MultitouchHint"), 2) << All();
}

// Level 1150 has teleport ta; the hero is sent through it before the hint's delayed Show is due,
// and the hint still shows and stops watching the teleport.
TEST_F(HintKindsTest, APortalHintWhoseTeleportIsUsedDuringTheWaitStillShows) {
    Open(1150);
    auto hint = Object<PortalHint>("portalHint");
    ASSERT_TRUE(hint);
    ASSERT_TRUE(hint->Teleport());
    // The hero plays from frame 85; the hint's Show is due at about frame 122.
    Until(90);
    // This spot leads the hero into teleport ta, which the next check confirms through the
    // teleport's own event.
    PlaceHero({180.0f, 330.0f});
    Until(115);
    ASSERT_EQ(Count("teleport ta sent hero"), 1) << All();
    EXPECT_EQ(Count("Hint shown: PortalHint"), 0);
    Until(250);
    EXPECT_EQ(Count("Hint shown: PortalHint portalHint"), 1) << All();
    EXPECT_TRUE(Showing(*hint));
    EXPECT_GT(Opacity(*hint), 0.9f);
    // Once the teleport has been used, the hint holds no subscription on it.
    EXPECT_FALSE(hint->UsedSubscription().Active()) << "the used teleport is no longer watched";
}

// Here the hint is already showing when the teleport is used, so the use hides it.
TEST_F(HintKindsTest, APortalHintFadesWhenItsTeleportIsUsedWhileShown) {
    Open(1150);
    auto hint = Object<PortalHint>("portalHint");
    ASSERT_TRUE(hint);
    Until(250);
    ASSERT_TRUE(Showing(*hint));
    PlaceHero({180.0f, 330.0f});
    Until(290);
    EXPECT_EQ(Count("Hint hidden: PortalHint portalHint"), 1) << All();
    // Forty frames after the hidden check leaves room for a half-time fade of 30 frames.
    Until(330);
    EXPECT_FALSE(hint->Clip()->Visible()) << "a half-time fade";
}

// Level 1151: this kind has no timer; using its teleport shows it, and it hides about five seconds
// after it showed.
TEST_F(HintKindsTest, Portal2ShowsOnlyWhenItsTeleportIsUsedThenHidesFiveSecondsLater) {
    Open(1151);
    auto hint = Object<Portal2Hint>("portalHint");
    ASSERT_TRUE(hint);
    Until(240);
    EXPECT_EQ(Count("Hint shown: Portal2Hint"), 0) << All();
    PlaceHero({180.0f, 330.0f});
    Until(300);
    const std::vector<std::string> shown = Matching(events, "Hint shown: Portal2Hint portalHint");
    ASSERT_EQ(shown.size(), 1u) << All();
    // Reads the frame number that follows the event's first six characters, so the timing can be
    // checked against the moment it showed.
    const int shownAt = std::stoi(shown.front().substr(6));
    // Five frames short of five seconds at 60 frames a second; for a show at frame 150 this is
    // frame 445, and the hide is checked again at frame 570.
    Until(shownAt + 5 * 60 - 5);
    EXPECT_EQ(Count("Hint hidden: Portal2Hint"), 0);
    Until(shownAt + 7 * 60);
    EXPECT_EQ(Count("Hint hidden: Portal2Hint portalHint"), 1) << All();
    EXPECT_FALSE(hint->Clip()->Visible());
}

// Level 1055 has band t1: pulling it with no hero on it shows nothing, the hero landing on it
// shows the hint, and a later touch on the band hides it with a 1 s fade.
TEST_F(HintKindsTest, SlingshotStaysHiddenWhileAnUntouchedBandIsPulledShowsOnTheHerosTouchAndGoesAtThePull) {
    Open(1055);
    auto hint = Object<SlingshotHint>("bandHint");
    auto band = Object<TrampolineBodyClip>("t1");
    ASSERT_TRUE(hint && band);
    ASSERT_EQ(hint->Trampoline(), band);
    Until(60);
    // A finger pulls the band 50 pixels down its column, and Dragging confirms the pull took hold
    // before the finger lifts.
    StepWith([&] { harness->SetTouch(1, {533.0f, 200.0f}, Phase::Begin); });
    Steps(3);
    StepWith([&] { harness->SetTouch(1, {533.0f, 150.0f}, Phase::Move); });
    Steps(10);
    ASSERT_TRUE(band->Dragging()) << All();
    StepWith([&] { harness->SetTouch(1, {533.0f, 150.0f}, Phase::End); });
    Until(240);
    EXPECT_EQ(Count("Hint shown: SlingshotHint"), 0) << "nor on the timer\n" << All();

    // Putting the hero on the band is what shows this kind.
    PlaceHero({533.0f, 300.0f});
    Until(300);
    ASSERT_EQ(Count("Hint shown: SlingshotHint bandHint"), 1) << All();
    // By frame 430 the fade-in is done, and opacity sits above 0.95.
    Until(430);
    EXPECT_GT(Opacity(*hint), 0.95f);

    // A new touch on the band hides the hint within two frames and marks it hidden for good.
    StepWith([&] { harness->SetTouch(1, {533.0f, 200.0f}, Phase::Begin); });
    Steps(2);
    ASSERT_EQ(Count("Hint hidden: SlingshotHint bandHint"), 1) << All();
    EXPECT_TRUE(hint->Hidden());
    // Thirty frames after the touch, a 60-frame fade is about halfway, near 0.5.
    Steps(28);
    EXPECT_NEAR(Opacity(*hint), 0.5f, 0.1f) << "a 1 s fade";
    Steps(40);
    EXPECT_FALSE(hint->Clip()->Visible());
    // Lifts the finger put down for the last pull.
    StepWith([&] { harness->SetTouch(1, {533.0f, 120.0f}, Phase::End); });
}

// TurnFromUpright gives how far an angle is from the nearest whole turn: 310 and 410 degrees are
// both 50 away, 180 is the farthest at 180, and -310 is 50 from -360.
TEST(RotatableSpringHintRules, TheTurnIsTheAngleFromTheNearestWholeTurn) {
    struct Case {
        float Degrees;
        float Turn;
    };
    for (const Case c : {Case{0, 0}, Case{40, 40}, Case{50, 50}, Case{310, 50}, Case{320, 40}, Case{180, 180},
                         Case{-50, 50}, Case{410, 50}, Case{-310, 50}, Case{720, 0}}) {
        SCOPED_TRACE(c.Degrees);
        const float radians = c.Degrees * std::numbers::pi_v<float> / 180.0f;
        EXPECT_NEAR(RotatableSpringHint::TurnFromUpright(radians) * 180.0f / std::numbers::pi_v<float>,
                    c.Turn, 1e-3f);
    }
}

// Adds ring turning and angle reading for level 1455's spring rs1.
class RotatableSpringHintTest : public HintKindsTest {
protected:
    // Turns the ring by the angle (degrees, counter-clockwise) with a finger on its band.
    void TurnRing(float degrees) {
        // The finger starts at the spring's centre in pixels and stays 60 pixels from it, at the
        // given angle in degrees.
        const Vector2 centre = Spring()->PositionVec() * HintPixels;
        auto at = [&](float angle) {
            const float radians = angle * std::numbers::pi_v<float> / 180.0f;
            return centre + Vector2{60.0f * std::cos(radians), 60.0f * std::sin(radians)};
        };
        StepWith([&] { harness->SetTouch(1, at(90.0f), Phase::Begin); });
        // The turn is split into six equal moves one frame apart; 67.5 degrees becomes steps of
        // 11.25, from 90 to 157.5.
        for (int step = 1; step <= 6; ++step) {
            Steps(1);
            StepWith([&] { harness->SetTouch(1, at(90.0f + degrees * step / 6.0f), Phase::Move); });
        }
        Steps(2);
        StepWith([&] { harness->SetTouch(1, at(90.0f + degrees), Phase::End); });
    }
    std::shared_ptr<RotatableSpringBodyClip> Spring() { return Object<RotatableSpringBodyClip>("rs1"); }
    // The body's angle goes through TurnFromUpright, so the result is from 0 to 180 whichever way
    // the ring was turned.
    float TurnDegrees() {
        return RotatableSpringHint::TurnFromUpright(Spring()->Body()->GetAngle()) * 180.0f /
               std::numbers::pi_v<float>;
    }
};

// The hint is shown and the spring turned at once, yet the fade waits until the level has run half
// a second; a turn past 45 degrees either way fades it, but it can still show again.
TEST_F(RotatableSpringHintTest, TheSpringIsIgnoredForHalfASecondThenATurnPast45DegreesEitherWayFades) {
    Open(1455);
    auto hint = Object<RotatableSpringHint>("springHint");
    ASSERT_TRUE(hint && Spring());
    ASSERT_EQ(hint->Spring(), Spring());
    EXPECT_EQ(hint->Clip()->Layer(), 12) << "above the spring";

    // Shown at once and turned at once: nothing happens until the level has run 0.5 s.
    StepWith([&] { hint->Show(); });
    TurnRing(67.5f);
    // Frame 25 is before 0.5 s (30 frames), so the turn is already past 45 degrees but the hint
    // has not reacted.
    Until(25);
    ASSERT_GT(TurnDegrees(), 45.0f);
    EXPECT_EQ(Count("Hint hidden: RotatableSpringHint"), 0) << All();
    Until(40);
    const std::vector<std::string> hidden = Matching(events, "Hint hidden: RotatableSpringHint springHint");
    ASSERT_EQ(hidden.size(), 1u) << All();
    // The hidden event comes between frames 30 and 32, just after the half second.
    const int frame = std::stoi(hidden.front().substr(6));
    EXPECT_GE(frame, 30);
    EXPECT_LE(frame, 32);
    EXPECT_FALSE(hint->Hidden()) << "a turned spring fades it without hiding it for good";

    // Turned back, the timer's Show still comes; turned the other way it fades again.
    TurnRing(-67.5f);
    Until(250);
    ASSERT_LT(TurnDegrees(), 1.0f);
    EXPECT_EQ(Count("Hint shown: RotatableSpringHint"), 2) << All();
    EXPECT_TRUE(Showing(*hint));
    // Turning 67.5 degrees the other way leaves the body near -67.5, which TurnFromUpright reads
    // as 67.5.
    TurnRing(-67.5f);
    Until(300);
    ASSERT_GT(TurnDegrees(), 45.0f) << "310 degrees and beyond";
    EXPECT_EQ(Count("Hint hidden: RotatableSpringHint"), 2) << All();
    EXPECT_FALSE(hint->Clip()->Visible());
}

// Level 1053: this kind watches both ropes for links but only the first rope it found for the
// release, so the other rope's release leaves it showing.
TEST_F(HintKindsTest, SnotReleaseShowsAtAnyLinkAndHidesOnlyWhenTheFirstFoundRopeLetsGo) {
    Open(1053);
    auto hint = Object<SnotReleaseHint>("releaseHint");
    auto a = Object<SnotBodyClip>("ropeA");
    auto b = Object<SnotBodyClip>("ropeB");
    ASSERT_TRUE(hint && a && b);
    Until(240);
    EXPECT_EQ(Count("Hint shown: SnotReleaseHint"), 0) << "never on the timer";
    // Two subscriptions, one per rope, match the two Linked entries in the restart test.
    ASSERT_EQ(hint->SubscribedRopes(), 2u);
    std::shared_ptr<SnotBodyClip> first = hint->Rope();
    ASSERT_TRUE(first == a || first == b);
    // Whichever rope the hint did not pick; linking it first shows the hint through the link path
    // only.
    std::shared_ptr<SnotBodyClip> other = first == a ? b : a;

    LinkToHero(*other);
    ASSERT_TRUE(other->Joined()) << All();
    EXPECT_EQ(Count("Hint shown: SnotReleaseHint releaseHint"), 1) << All();
    LinkToHero(*first);
    ASSERT_TRUE(first->Joined()) << All();
    // The other rope lets go while the first rope stays linked, and the hint keeps showing.
    ReleaseRope(*other);
    ASSERT_FALSE(other->Joined());
    Steps(30);
    EXPECT_EQ(Count("Hint hidden: SnotReleaseHint"), 0) << All();
    EXPECT_TRUE(Showing(*hint));
    ReleaseRope(*first);
    EXPECT_EQ(Count("Hint hidden: SnotReleaseHint releaseHint"), 1) << All();
    Steps(30);
    EXPECT_FALSE(hint->Clip()->Visible()) << "a 0.5 s fade";
    EXPECT_EQ(Count("Hint shown: SnotReleaseHint"), 1);
}

// The events a sample's objects send, with their listener counts.
struct WatchedEvent {
    // Readable name such as "ropeA Linked", used as the map key when listener counts are compared.
    std::string Name;
    // Points into an object the builder holds; it is read only while the same harness is open.
    tarvel2d::EventSender<>* Event;
};

// An object is recorded under the first cast that accepts it, so the order of these checks decides
// which events it adds.
std::vector<WatchedEvent> EventsOf(LevelBuilderBase& builder) {
    std::vector<WatchedEvent> found;
    for (const auto& [id, object] : builder.Objects()) {
        if (auto rope = std::dynamic_pointer_cast<SnotBodyClip>(object)) {
            found.push_back({id + " Linked", &rope->Linked()});
            found.push_back({id + " Released", &rope->Released()});
        } else if (auto point = std::dynamic_pointer_cast<SnotPoint>(object)) {
            found.push_back({id + " Released", &point->Released()});
        } else if (auto teleport = std::dynamic_pointer_cast<TeleportBodyClip>(object)) {
            found.push_back({id + " UsedEvent", &teleport->UsedEvent()});
        } else if (auto platform = std::dynamic_pointer_cast<DragableBodyClip>(object)) {
            found.push_back({id + " DragStartedEvent", &platform->DragStartedEvent()});
        } else if (auto band = std::dynamic_pointer_cast<TrampolineBodyClip>(object)) {
            found.push_back({id + " DragStarted", &band->DragStarted()});
            found.push_back({id + " HeroTouched", &band->HeroTouched()});
        }
    }
    return found;
}

// A snapshot of each sender's listener count at the moment of the call; two snapshots are equal
// only if every name has the same count.
std::map<std::string, int> CountsOf(const std::vector<WatchedEvent>& watched) {
    std::map<std::string, int> counts;
    for (const WatchedEvent& event : watched)
        counts[event.Name] = event.Event->ListenerCount();
    return counts;
}

// Each sample level has its watched senders snapshotted, is soft-restarted ten times, and is
// compared again; then the hint must still show exactly once through its own trigger.
TEST_F(HintKindsTest, TenSoftRestartsKeepOneHandlerPerHintPerEventAndEveryKindShowsAgain) {
    struct Case {
        int Level;
        const char* Kind;
        // What makes the hint show after the restarts; none: the timer.
        std::function<void(HintKindsTest&)> Trigger;
        // The events the hint itself holds a handler on.
        std::vector<std::string> Held;
    };
    // Makes a trigger that links the named rope to the hero.
    auto linkRope = [](const char* id) {
        return [id](HintKindsTest& test) { test.LinkToHero(*test.Object<SnotBodyClip>(id)); };
    };
    const std::vector<Case> cases{
        {1050, "SnotLinkHint", nullptr, {"rope Linked"}},
        {1053, "SnotReleaseHint", linkRope("ropeA"), {"ropeA Linked", "ropeB Linked"}},
        {1054,
         "MultitouchHint",
         [](HintKindsTest& test) {
             test.LinkToHero(*test.Object<SnotBodyClip>("left"));
             test.LinkToHero(*test.Object<SnotBodyClip>("right"));
         },
         {"left Linked", "left Released", "right Linked", "right Released", "top Linked", "top Released"}},
        {1055,
         "SlingshotHint",
         [](HintKindsTest& test) {
             test.PlaceHero({533.0f, 300.0f});
         },
         {"t1 DragStarted", "t1 HeroTouched"}},
        {1150, "PortalHint", nullptr, {"ta UsedEvent"}},
        {1151,
         "Portal2Hint",
         [](HintKindsTest& test) {
             test.PlaceHero({180.0f, 330.0f});
         },
         {"ta UsedEvent"}},
        {1250, "RelsHint", nullptr, {"d1 DragStartedEvent"}},
        {1455, "RotatableSpringHint", nullptr, {}},
        {1650, "MoveHint", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        Open(c.Level);
        // The baseline is taken after two frames, and the very same senders are read again after
        // the restarts.
        Steps(2);
        const std::vector<WatchedEvent> watched = EventsOf(*harness->Level().Builder());
        const std::map<std::string, int> before = CountsOf(watched);
        // Each event the hint itself listens on must exist and already have a listener, so an
        // unchanged count after the restarts really covers that hint.
        for (const std::string& held : c.Held) {
            ASSERT_TRUE(before.contains(held)) << held;
            EXPECT_GE(before.at(held), 1) << held << ": the hint listens";
        }
        // Each restart is followed by five frames, so any handler a restart adds is in place
        // before the comparison.
        for (int restart = 0; restart < 10; ++restart) {
            harness->Level().SoftRestart();
            Steps(5);
        }
        // A hint that added one handler per restart would show, for example, 11 where 1 was.
        EXPECT_EQ(CountsOf(watched), before) << "no handler piles up";
        // Cleared so the count below sees only shows after the restarts.
        events.clear();
        // Sixty frames pass before the trigger and 180 after it; kinds with no trigger rely on
        // their timer within that time.
        Until(harness->Frame() + 60);
        if (c.Trigger)
            c.Trigger(*this);
        Until(harness->Frame() + 180);
        EXPECT_EQ(Count(std::string("Hint shown: ") + c.Kind), 1) << All();
    }
}

// Each sample is played to its timed show, the taught action is done, and the hint must be marked
// hidden and have faded out within 40 frames.
TEST_F(HintKindsTest, TimedKindsFadeForGoodAtTheirAction) {
    // The rope hint of the lesson, the rail hint and the move hint: shown on the timer, gone at
    // the taught action, and not back until a restart.
    Open(1050);
    auto linkHint = Object<SnotLinkHint>("ropeHint");
    ASSERT_TRUE(linkHint);
    Until(250);
    ASSERT_TRUE(Showing(*linkHint)) << All();
    LinkToHero(*Object<SnotBodyClip>("rope"));
    EXPECT_EQ(Count("Hint hidden: SnotLinkHint ropeHint"), 1) << All();
    EXPECT_TRUE(linkHint->Hidden());
    Steps(40);
    EXPECT_FALSE(linkHint->Clip()->Visible());

    Open(1250);
    auto railHint = Object<RelsHint>("railHint");
    auto platform = Object<DragableBodyClip>("d1");
    ASSERT_TRUE(railHint && platform);
    Until(250);
    ASSERT_TRUE(Showing(*railHint)) << All();
    // Drags platform d1 90 pixels to the right, starting from its own position in pixels.
    Drag(platform->PositionVec() * HintPixels, platform->PositionVec() * HintPixels + Vector2{90.0f, 0.0f});
    EXPECT_TRUE(railHint->DragSeen()) << All();
    EXPECT_TRUE(railHint->Hidden());
    Steps(40);
    EXPECT_FALSE(railHint->Clip()->Visible());

    Open(1650);
    auto moveHint = Object<MoveHint>("moveHint");
    auto rope = Object<SnotBodyClip>("movable");
    ASSERT_TRUE(moveHint && rope);
    Until(250);
    // On this sample a rope start already rests on a point under the hint, so the point is known
    // before any carry.
    ASSERT_TRUE(moveHint->RopePoint()) << "the occupied point under the hint";
    ASSERT_TRUE(Showing(*moveHint)) << All();
    // Carrying the rope's start onto pointA leaves the watched point, which is what ends this
    // kind.
    Drag(rope->StartPosition() * HintPixels, Object<BodyClip>("pointA")->PositionVec() * HintPixels);
    Steps(30);
    EXPECT_TRUE(moveHint->Used()) << All();
    EXPECT_TRUE(moveHint->Hidden());
    Steps(30);
    EXPECT_FALSE(moveHint->Clip()->Visible());

    // A restart keeps the point and its handler: the hint shows again and the next carry ends it.
    const std::shared_ptr<SnotPoint> watched = moveHint->RopePoint();
    harness->Level().SoftRestart();
    // The same point, still with exactly one listener, shows the restart neither dropped nor
    // doubled the hint's handler.
    EXPECT_EQ(moveHint->RopePoint(), watched);
    EXPECT_TRUE(moveHint->ReleasedSubscription().Active());
    EXPECT_EQ(watched->Released().ListenerCount(), 1);
    EXPECT_FALSE(moveHint->Used());
    EXPECT_FALSE(moveHint->Hidden());
    // Within 250 frames the timer shows the hint again, and the next carry ends it again.
    Until(harness->Frame() + 250);
    ASSERT_TRUE(Showing(*moveHint)) << All();
    Drag(rope->StartPosition() * HintPixels, Object<BodyClip>("pointA")->PositionVec() * HintPixels);
    Steps(30);
    EXPECT_TRUE(moveHint->Used()) << All();
    EXPECT_TRUE(moveHint->Hidden());
}

// A hint item of the kind at level pixels, with one text line.
LevelSource::Item HintItem(const std::string& id, const std::string& kind, float x, float y) {
    // The item's first field is left empty; the id and clipType in the config are what the tests
    // later look up with Object.
    return {"", LevelSource::PixelPoint("position", x, y) +
                    "<config __type__=\"NSMutableDictionary\" type=\"hint\" id=\"" + id +
                    "\" viewType=\"McSnotHintView\" clipType=\"" + kind + "\">" +
                    LevelSource::Point("scale", 1, 1) +
                    "<textData __type__=\"NSMutableDictionary\" text=\"HINT_DRAG_ROPE\" fontSize=\"28\" "
                    "textAlign=\"center\">" +
                    LevelSource::Point("textPosition", 0, 70) + LevelSource::Point("textSize", 190, 30) +
                    "</textData></config>"};
}

// A move hint watches the rope point its start leaves, not the points a start is carried onto. Here
// the rope's own point (150, 570) lies beyond the hint's reach and two free points lie under it.
TEST_F(HintKindsTest, AMoveHintEndsWhenTheStartLeavesItsPointNotWhenCarriedOntoOneAndARestartKeepsThePoint) {
    // Makes a free rope point of radius 20 on the row at y 570.
    const auto point = [](const std::string& id, float x) {
        const std::string config = "<config __type__=\"NSMutableDictionary\" type=\"circle\" id=\"" + id +
                                   "\" clipType=\"SnotPoint\">" + LevelSource::Point("scale", 1, 1) + "</config>";
        return LevelSource::PixelCircle(x, 570.0f, 20.0f, config);
    };
    TempFolder folder;
    // A bare level, 1066 by 640 pixels with a floor, built in a temporary folder.
    LevelSource level(1066, 640, LevelSource::PixelFloor(1066));
    // The rope starts on its own point at (150, 570) and is movable.
    level.Add({"", LevelSource::PixelPoint("start", 150, 570) + LevelSource::PixelPoint("end", 150, 450) +
                       "<config __type__=\"NSMutableDictionary\" type=\"snot\" id=\"rope\" "
                       "clipType=\"SnotBodyClip\" movable=\"true\"/>"});
    level.Add(point("pointB", 560.0f));
    level.Add(point("pointC", 720.0f));
    // The hint at (640, 420) has pointB 80 pixels to its left and pointC 80 to its right, while
    // the rope's point is 490 away.
    level.Add(HintItem("moveHint", "MoveHint", 640.0f, 420.0f));
    // Same steps as Open, but from the written file.
    harness.reset();
    events.clear();
    harness = MakeHarness(level.Write(folder.Path(), "level1002iPhone.xml"));
    Collect();
    auto hint = Object<MoveHint>("moveHint");
    auto rope = Object<SnotBodyClip>("rope");
    auto pointB = Object<SnotPoint>("pointB");
    auto pointC = Object<SnotPoint>("pointC");
    ASSERT_TRUE(hint && rope && pointB && pointC);

    // Carries the start from where it rests onto the point and waits until it is pinned there.
    const auto carry = [&](const std::shared_ptr<SnotPoint>& to) {
        const int moved = Count("rope start moved");
        Drag(rope->StartPosition() * HintPixels, to->PositionVec() * HintPixels);
        // Polls frame by frame, for up to 300 frames, until one more "rope start moved" event
        // arrives.
        for (int frame = 0; frame < 300 && Count("rope start moved") == moved; ++frame)
            Steps(1);
        ASSERT_EQ(Count("rope start moved"), moved + 1) << All();
        ASSERT_TRUE(to->Occupied());
    };

    Until(250);
    ASSERT_TRUE(Showing(*hint)) << All();
    // No rope start rests under the hint yet, so it has no point to watch.
    EXPECT_FALSE(hint->RopePoint()) << "no start rests under the hint";
    carry(pointB);
    EXPECT_FALSE(hint->Used()) << "a start carried onto a point is no start leaving one\n" << All();
    EXPECT_FALSE(hint->Hidden());
    EXPECT_TRUE(Showing(*hint));
    // Once the start rests on pointB, the hint watches that point.
    EXPECT_EQ(hint->RopePoint(), pointB) << "the point is watched once a start rests on it";

    // The restart takes the start home, freeing the watched point; the hint keeps the point and its
    // one handler, forgets it was used and shows again.
    harness->Level().SoftRestart();
    EXPECT_EQ(hint->RopePoint(), pointB);
    EXPECT_TRUE(hint->ReleasedSubscription().Active());
    EXPECT_EQ(pointB->Released().ListenerCount(), 1);
    EXPECT_FALSE(hint->Used());
    EXPECT_FALSE(hint->Hidden());
    Until(harness->Frame() + 250);
    ASSERT_TRUE(Showing(*hint)) << All();
    // The restart sent the start home, so pointB is free though still watched.
    EXPECT_FALSE(pointB->Occupied()) << "the start is back on its own point";

    // Carrying onto the watched point again does not end the hint; only leaving it does.
    carry(pointB);
    EXPECT_FALSE(hint->Used()) << All();
    EXPECT_TRUE(Showing(*hint));
    // Leaving the watched point ends the hint for good, at twice the plain fade's speed.
    const int carried = harness->Frame();
    carry(pointC);
    EXPECT_TRUE(hint->Used()) << All();
    EXPECT_TRUE(hint->Hidden());
    Until(carried + 40);
    EXPECT_FALSE(hint->Clip()->Visible()) << "a half-time fade is over 0.5 s after the start left";
    Until(harness->Frame() + 250);
    // After the carry that ended it, 250 more frames bring no timed show.
    EXPECT_FALSE(Showing(*hint)) << "not back until a restart";
}

// Nine hints are placed with nothing to hook onto: each must warn exactly once across three soft
// restarts, the timed ones must show once per round, and the rest never.
TEST_F(HintKindsTest, AKindWithNothingWithinReachWarnsOnceStaysWithoutItsTriggerAndTimedKindsStillShow) {
    struct Case {
        const char* Kind;
        bool Timed;
    };
    const std::vector<Case> cases{
        {"MoveHint", true},       {"MultitouchHint", false}, {"PortalHint", true},
        {"Portal2Hint", false},   {"RelsHint", true},        {"RotatableSpringHint", true},
        {"SlingshotHint", false}, {"SnotLinkHint", true},    {"SnotReleaseHint", false}};
    TempFolder folder;
    LevelSource level(1066, 640, LevelSource::PixelFloor(1066));
    for (const Case& c : cases)
        level.Add(HintItem(std::string("h") + c.Kind, c.Kind, 100.0f + 100.0f * (&c - cases.data()), 500.0f));
    harness.reset();
    events.clear();
    // The log records warnings while the level is built and run, and the earlier factory is put
    // back before any assertion on the lines.
    auto log = std::make_shared<HintLog>(tarvel2d::LogLevel::Warning);
    tarvel2d::Log::SetFactory(log);
    harness = MakeHarness(level.Write(folder.Path(), "level1002iPhone.xml"));
    Collect();
    for (int restart = 0; restart < 3; ++restart) {
        // Shown counts add up over rounds, so a timed kind has 1, 2 and 3 after the first, second
        // and third rounds.
        Until(harness->Frame() + 200);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Kind);
            EXPECT_EQ(Count(std::string("Hint shown: ") + c.Kind + " h"), c.Timed ? restart + 1 : 0) << All();
        }
        harness->Level().SoftRestart();
    }
    tarvel2d::Log::SetFactory(log->Previous());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        // One line per hint over all three rounds shows the warning is not repeated on restart.
        const std::vector<std::string> warnings =
            Matching(log->Lines, std::string(" the ") + c.Kind + " h" + c.Kind + " at ");
        ASSERT_EQ(warnings.size(), 1u) << "one warning however often it looks";
        EXPECT_NE(warnings[0].find("level1002iPhone.xml"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("within reach"), std::string::npos) << warnings[0];
    }
    // None of the four hints picked up a target, for example PortalHint has no teleport and
    // MultitouchHint counts no ropes.
    EXPECT_FALSE(Object<PortalHint>("hPortalHint")->Teleport());
    EXPECT_FALSE(Object<SlingshotHint>("hSlingshotHint")->Trampoline());
    EXPECT_EQ(Object<MultitouchHint>("hMultitouchHint")->RopeCount(), 0u);
    EXPECT_EQ(Object<SnotLinkHint>("hSnotLinkHint")->SubscribedRopes(), 0u);
}

// Once teleport ta is destroyed, the hint keeps no hold on it, does not find it again after a
// restart, and still shows on its timer.
TEST_F(HintKindsTest, AHintWhoseTeleportIsDestroyedKeepsNoHoldOnItAndRestartsWithoutIt) {
    Open(1150);
    auto hint = Object<PortalHint>("portalHint");
    auto teleport = Object<TeleportBodyClip>("ta");
    ASSERT_TRUE(hint && teleport);
    ASSERT_EQ(hint->Teleport(), teleport);
    Steps(2);
    // Destroyed two frames in, after the hint has subscribed to it.
    teleport->Destroy();
    Steps(2);
    harness->Level().SoftRestart();
    Until(harness->Frame() + 200);
    EXPECT_FALSE(hint->Teleport()) << "the destroyed teleport is not found again";
    EXPECT_FALSE(hint->UsedSubscription().Active());
    EXPECT_EQ(Count("Hint shown: PortalHint portalHint"), 1) << "it shows on its timer\n" << All();
}

} // namespace
} // namespace lumbrix::test
