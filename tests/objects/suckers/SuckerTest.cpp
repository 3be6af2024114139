// Suckers: reach and screen limits, where a release sticks or retracts, which touches are taken,
// the re-stick delay, the hero on a plain and on a springy bar, restarts, body changes asked for
// inside the step, and load errors.

#include "tests/objects/suckers/SuckerFixture.h"

#include "world/builder/ItemValues.h"
#include "content/levels/LevelFileError.h"
#include "engine/util/Exceptions.h"
#include "objects/eyes/MonsterEye.h"
#include "objects/suckers/SuckerNeckSprite.h"
#include "objects/suckers/TexturedSuckerNeck.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

namespace lumbrix::test {
namespace {

// The helpers convert between pixels and physics units with a factor of 30, as the tests do
// throughout: 300 pixels is 10 units, and a reach of 3.333 units is 100 pixels.
class SuckerTest : public SuckerTestBase {
protected:
    // Sticks the sucker's end at the finger, dragged from its base, and lets the pop settle.
    void StickAt(const SuckerBodyClip& sucker, tarvel2d::Vector2 finger) {
        // The drag starts on the base, whose position in units is scaled back to pixels. The
        // finger must lie beyond the retract distance and within the screen margin, or the sucker
        // is not stuck and the assert stops the test.
        Drag(sucker.PositionVec() * 30.0f, finger);
        ASSERT_TRUE(sucker.IsStuck());
        // At 1/60 s a frame, 90 frames is 1.5 s. This lets the pop and its wobble die out, so a
        // later test can assert a wobble amplitude of zero before the hero hits the bar.
        Frames(90);
    }
    // The hero placed at (x, y) pixels moving at velocity (units per second), without gravity.
    b2Body* Launch(tarvel2d::Vector2 at, tarvel2d::Vector2 velocity) {
        // An ASSERT macro needs a function returning void, so a missing hero is only reported here
        // and the test goes on.
        b2Body* hero = harness_->BodyOf("hero");
        EXPECT_NE(hero, nullptr);
        // The position is given in pixels and turned into units: (700, 300) becomes (23.33, 10).
        // The angle is set to zero.
        PhysicsWorld::Of(hero).SetTransform(hero, at / 30.0f, 0.0f, true);
        // With no gravity and no damping, the velocity set below stays unchanged until the first
        // contact. The spring test relies on this to predict the bounce exactly from the launch
        // speed.
        hero->SetGravityScale(0.0f);
        hero->SetLinearDamping(0.0f);
        hero->SetLinearVelocity({velocity.X, velocity.Y});
        hero->SetAngularVelocity(0.0f);
        // The body is woken so that a body put to sleep earlier moves from the next step.
        hero->SetAwake(true);
        return hero;
    }
    // The "(x, y)" at the end of an event.
    static std::optional<tarvel2d::Vector2> PairIn(const std::string& event) {
        float x = 0, y = 0;
        // rfind takes the last '(' so that words earlier in the event do not matter. In "sucker u2
        // bounced hero velocity (0.00, 5.20)" it finds the opening of the pair.
        const std::size_t open = event.rfind('(');
        // There is no value when the event has no '(' or sscanf reads fewer than two floats. For
        // example, "(1.50, x)" yields one conversion.
        if (open == std::string::npos || std::sscanf(event.c_str() + open, "(%f, %f)", &x, &y) != 2)
            return std::nullopt;
        return tarvel2d::Vector2(x, y);
    }
};

TEST_F(SuckerTest, BuildsItsOwnSensorBaseWithTheReachOfHalfItsWidthAndStartsDrawnIn) {
    Open(SuckerLevel()
             .Sucker("SuckerBodyClip", "u1", 300, 400)
             .Sucker("SpringSuckerBodyClip", "u2", 900, 400, {{"Width", "100"}}));
    auto plain = SuckerOf("u1");
    auto spring = SuckerOf<SpringSuckerBodyClip>("u2");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(spring, nullptr);
    EXPECT_NEAR(plain->Reach(), 3.3333333f, 1e-5f);
    EXPECT_NEAR(plain->Frame()->ScaleX(), 1.0f, 1e-6f);
    EXPECT_NEAR(spring->Reach(), 1.6666666f, 1e-5f);
    EXPECT_NEAR(spring->Frame()->ScaleY(), 0.5f, 1e-6f);
    // The build writes noShadow as "true" into the item's config.
    EXPECT_EQ(ItemValues::String(*plain->Config(), "noShadow"), "true");

    // The item's body gave way to a static sensor circle of 3 pixels at the base, under the item's id.
    b2Body* base = harness_->BodyOf("u1");
    ASSERT_EQ(base, plain->Body());
    EXPECT_EQ(base->GetType(), b2_staticBody);
    ASSERT_EQ(FixtureCount(base), 1);
    EXPECT_TRUE(base->GetFixtureList()->IsSensor());
    EXPECT_NEAR(base->GetFixtureList()->GetShape()->m_radius, 0.1f, 1e-6f);
    EXPECT_NEAR(base->GetPosition().x * 30.0f, 300.0f, 1e-3f);
    // This counts every world body whose x is within 0.01 pixels of 300. Only the base may be
    // left, so a second body there would mean the item's original body was kept.
    int bases = 0;
    for (b2Body* body = harness_->Level().Builder()->World().World().GetBodyList(); body != nullptr;
         body = body->GetNext())
        bases += std::abs(body->GetPosition().x * 30.0f - 300.0f) < 0.01f ? 1 : 0;
    EXPECT_EQ(bases, 1) << "the item's own body is gone";

    // Drawn in: the end on the base, no neck, no bodies, the eye hidden.
    Frames(10);
    EXPECT_FALSE(plain->IsStuck());
    EXPECT_EQ(plain->End()->Position(), tarvel2d::Vector2(0, 0));
    EXPECT_EQ(plain->Neck()->Length(), 0.0f);
    EXPECT_EQ(EndBodies(), 0);
    EXPECT_FALSE(plain->Eye()->Visible());
    EXPECT_FALSE(plain->ShadowContainer()->Visible());

    // The plain sucker's necks are textured; the spring sucker's are plain strips.
    EXPECT_NE(dynamic_cast<TexturedSuckerNeck*>(plain->Neck().get()), nullptr);
    EXPECT_NE(dynamic_cast<TexturedSuckerNeck*>(plain->ShadowNeck().get()), nullptr);
    EXPECT_NE(plain->Neck()->Texture(), nullptr);
    EXPECT_EQ(dynamic_cast<TexturedSuckerNeck*>(spring->Neck().get()), nullptr);
    EXPECT_EQ(spring->Neck()->NeckColor(), tarvel2d::Color(0, 0, 0, 255));
}

// The cases run from 44 pixels, which retracts, to 46, which sticks, so the retract distance lies
// between them. Beyond the reach, the stick point is cut back to the circle along the finger's
// direction. Past the level's edge, it is cut back to the bounds minus the margin.
TEST_F(SuckerTest, AReleaseSticksAtTheFingerWithinReachAndTheScreenMarginOrRetractsNearTheBase) {
    struct Case {
        const char* name;
        tarvel2d::Vector2 base;
        const char* width;
        tarvel2d::Vector2 finger;
        // The stick point in pixels from the base, given the level bounds and the margin (pixels);
        // none for a retraction.
        std::function<std::optional<tarvel2d::Vector2>(tarvel2d::RectangleFloat, tarvel2d::Vector2)> expected;
    };
    using Bounds = tarvel2d::RectangleFloat;
    using V = tarvel2d::Vector2;
    // Slanted case: the finger is (200, 200) pixels from the base, 282.8 long. Scaled to the
    // 100-pixel reach, that gives (70.71, 70.71). Left case: the stick x is the left bound plus
    // the margin, so its offset from the base at 150 is b.X + m.X − 150.
    const Case cases[] = {
        {"within reach", {300, 400}, "200", {390, 400}, [](Bounds, V) { return V(90, 0); }},
        {"beyond the circle", {300, 400}, "200", {500, 400}, [](Bounds, V) { return V(100, 0); }},
        {"beyond, slanted", {300, 400}, "200", {500, 600}, [](Bounds, V) { return V(70.7107f, 70.7107f); }},
        {"44 px retracts", {300, 400}, "200", {344, 400}, [](Bounds, V) { return std::optional<V>(); }},
        {"46 px sticks", {300, 400}, "200", {346, 400}, [](Bounds, V) { return V(46, 0); }},
        {"left of the level",
         {150, 400},
         "400",
         {-200, 400},
         [](Bounds b, V m) { return V(b.X + m.X - 150, 0); }},
        {"above the level",
         {800, 650},
         "400",
         {800, 1000},
         [](Bounds b, V m) { return V(0, b.Y + b.Height - m.Y - 650); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(SuckerLevel().Sucker("SuckerBodyClip", "u1", c.base.X, c.base.Y, {{"Width", c.width}}));
        auto sucker = SuckerOf("u1");
        ASSERT_NE(sucker, nullptr);
        // LevelBounds is in units, and times 30 it is in pixels, like the expected offsets.
        const Bounds bounds = harness_->Level().LevelBounds() * 30.0f;
        const tarvel2d::Node& content = *harness_->Level().ContentNode();
        // The margin is 30 screen pixels, divided by the content node's scale to give level
        // pixels. At a scale of 0.5 it would be 60.
        const V margin(30.0f / content.ScaleX(), 30.0f / content.ScaleY());
        const std::optional<V> expected = c.expected(bounds, margin);

        const std::vector<std::string> events = Drag(c.base, c.finger);
        EXPECT_FALSE(sucker->Dragging());
        // A retraction leaves no end body and keeps the base at its single sensor fixture. It
        // sends no "stuck" event.
        if (!expected) {
            EXPECT_FALSE(sucker->IsStuck());
            EXPECT_EQ(EndBodies(), 0);
            EXPECT_EQ(FixtureCount(sucker->Body()), 1);
            EXPECT_TRUE(Matching(events, "stuck").empty());
            continue;
        }
        ASSERT_TRUE(sucker->IsStuck());
        const V offset = Offset(*sucker, sucker->StickPoint());
        EXPECT_NEAR(offset.X, expected->X, 0.01f);
        EXPECT_NEAR(offset.Y, expected->Y, 0.01f);
        // A stuck point never lies farther than the reach from the base. The 0.01 covers float
        // rounding.
        EXPECT_LE(offset.Length(), sucker->Reach() * 30.0f + 0.01f);
        // The end body at the point, a solid bar and base on the sucker's body, the event in units.
        ASSERT_NE(sucker->EndBody(), nullptr);
        EXPECT_EQ(EndBodies(), 1);
        EXPECT_NEAR(
            Offset(*sucker, {sucker->EndBody()->GetPosition().x, sucker->EndBody()->GetPosition().y}).X,
            expected->X, 0.01f);
        ASSERT_NE(sucker->NeckFixture(), nullptr);
        // Stuck, the base body carries two fixtures, neither of them a sensor: the base became
        // solid and the neck bar was added.
        EXPECT_EQ(FixtureCount(sucker->Body()), 2);
        for (b2Fixture* f = sucker->Body()->GetFixtureList(); f != nullptr; f = f->GetNext())
            EXPECT_FALSE(f->IsSensor());
        // The event prints units to two decimals: a stick 90 pixels right reads "sucker u1 stuck
        // at (3.00, 0.00)".
        char text[96];
        std::snprintf(text, sizeof text, "sucker u1 stuck at (%.2f, %.2f)", expected->X / 30.0f,
                      expected->Y / 30.0f);
        EXPECT_EQ(Matching(events, text).size(), 1u) << text;
        // The end glides out to the point at 1000 px/s and the neck follows it.
        Frames(30);
        EXPECT_NEAR(sucker->End()->Position().X, expected->X, 0.5f);
        EXPECT_NEAR(sucker->Neck()->Length(), expected->Length(), 0.5f);
        EXPECT_TRUE(sucker->Eye()->Visible());
    }
}

// 60 pixels is 2 units. An offset of 45 pixels each way is 1.5 units on each axis, 2.12 away, so
// it is refused. An offset of 42 each way is 1.4 on each axis, 1.98 away, so it is taken.
TEST_F(SuckerTest, ATouchIsTakenWithin60PixelsOfTheBase) {
    struct Case {
        const char* name;
        tarvel2d::Vector2 offset;
        bool taken;
    };
    // 1.5 units right and up is 2.12 units away; 1.4 and 1.4 is 1.98.
    for (const Case c : {Case{"2.12 units", {45, 45}, false}, Case{"1.98 units", {42, 42}, true}}) {
        SCOPED_TRACE(c.name);
        Open(SuckerLevel().Sucker("SpringSuckerBodyClip", "u2", 300, 400));
        auto sucker = SuckerOf<SpringSuckerBodyClip>("u2");
        harness_->SetTouch(1, tarvel2d::Vector2(300, 400) + c.offset, Phase::Begin);
        const std::vector<std::string> events = Frames(1);
        EXPECT_EQ(sucker->Dragging(), c.taken);
        EXPECT_EQ(sucker->Touched(), c.taken);
        // The grab sound plays only when the sucker takes the touch.
        EXPECT_EQ(Matching(events, "sound leapOn1 1").size(), c.taken ? 1u : 0u);
        if (c.taken) {
            EXPECT_TRUE(sucker->ShadowContainer()->Visible());
            Frames(30);
            // After 30 frames the frame's opacity has reached 200 of 255.
            EXPECT_NEAR(sucker->Frame()->OpacityFloat() * 255.0f, 200.0f, 1.0f) << "the frame lights up";
        }
        // The touch is ended in both cases, so no finger stays down on a level that is not
        // reopened until the next case.
        harness_->SetTouch(1, tarvel2d::Vector2(300, 400) + c.offset, Phase::End);
        Frames(1);
    }
}

// The end is stuck 50 pixels right of the base. A touch at 325 is 25 pixels from each, so it must
// go to the end, which has the higher priority.
TEST_F(SuckerTest, ATouchNearBothTheBaseAndAStuckEndGoesToTheEndAndCanPullItBackIn) {
    Open(SuckerLevel().Sucker("SuckerBodyClip", "u1", 300, 400));
    auto sucker = SuckerOf("u1");
    int unstuck = 0;
    sucker->Unstuck().AddListener([&unstuck] { ++unstuck; });
    StickAt(*sucker, {350, 400});
    ASSERT_NE(sucker->EndClip(), nullptr);
    const std::shared_ptr<SuckerEndBodyClip> end = sucker->EndClip();

    harness_->SetTouch(1, {325, 400}, Phase::Begin);
    Frames(1);
    EXPECT_NE(end->Touch(), nullptr) << "the end's priority is higher";
    EXPECT_TRUE(sucker->Dragging());
    // The finger moves to 10 pixels from the base, inside the 44-pixel retract distance. The
    // release then pulls the end back in instead of re-sticking it.
    harness_->SetTouch(1, {310, 400}, Phase::Move);
    Frames(2);
    harness_->SetTouch(1, {310, 400}, Phase::End);
    const std::vector<std::string> events = Frames(1);
    // Unsticking sends both the event and the Unstuck signal exactly once. It clears the end clip,
    // the end body and the shadow.
    EXPECT_EQ(Matching(events, "sucker u1 unstuck").size(), 1u);
    EXPECT_EQ(unstuck, 1);
    EXPECT_EQ(end->Touch(), nullptr);
    EXPECT_FALSE(sucker->IsStuck());
    EXPECT_EQ(sucker->EndClip(), nullptr);
    EXPECT_EQ(EndBodies(), 0);
    EXPECT_FALSE(sucker->ShadowContainer()->Visible());
    // Back on the base once the pop's swing (4 pixels, 4/7 s) is over.
    Frames(40);
    EXPECT_LT(sucker->End()->Position().Length(), 0.01f) << "the end glided back";
}

TEST_F(SuckerTest, ARestickDropsTheOldEndAtOnceAndMakesTheNewOne02SecondsLaterRefusingTouchesMeanwhile) {
    Open(SuckerLevel().Sucker("SuckerBodyClip", "u1", 300, 400));
    auto sucker = SuckerOf("u1");
    StickAt(*sucker, {390, 400});
    // From the end up to 90 pixels above the base.
    harness_->SetTouch(1, {390, 400}, Phase::Begin);
    Frames(1);
    harness_->SetTouch(1, {300, 490}, Phase::Move);
    Frames(2);
    harness_->SetTouch(1, {300, 490}, Phase::End);
    std::vector<std::string> events = Frames(1);
    // On release the old end body and neck fixture go at once and the base turns back into a
    // sensor. No new "stuck" event comes yet, and Busy marks the pending re-stick.
    EXPECT_TRUE(Matching(events, "stuck").empty());
    EXPECT_TRUE(sucker->Busy());
    EXPECT_FALSE(sucker->IsStuck());
    EXPECT_EQ(EndBodies(), 0);
    EXPECT_EQ(sucker->NeckFixture(), nullptr);
    EXPECT_TRUE(sucker->Body()->GetFixtureList()->IsSensor());

    // Neither the base nor where the old end was takes a touch now.
    for (const tarvel2d::Vector2 at : {tarvel2d::Vector2(300, 400), tarvel2d::Vector2(390, 400)}) {
        harness_->SetTouch(2, at, Phase::Begin);
        Append(events, Frames(1));
        EXPECT_FALSE(sucker->Dragging());
        harness_->SetTouch(2, at, Phase::End);
        Append(events, Frames(1));
    }
    // Released 5 frames ago; 0.2 s is 12 frames of 1/60 s.
    Append(events, Frames(6));
    EXPECT_TRUE(Matching(events, "stuck").empty());
    Append(events, Frames(2));
    EXPECT_EQ(Matching(events, "sucker u1 stuck at (0.00, 3.00)").size(), 1u);
    EXPECT_FALSE(sucker->Busy());
    EXPECT_TRUE(sucker->IsStuck());
    EXPECT_EQ(EndBodies(), 1);
    // The new end is straight above the base, so the neck points at π/2.
    EXPECT_NEAR(sucker->NeckAngle(), 1.5707964f, 1e-4f);
}

// The bar's top is 403. The hero's bottom starts at 418 (430 less a radius of 12) and falls at 90
// px/s, so it closes the 15 pixels in about 10 frames.
TEST_F(SuckerTest, AHeroHittingAPlainBarFartherThan35PixelsFromTheBaseWobblesItLightlyWithALanding) {
    struct Case {
        float along;
        bool reacts;
    };
    // At 30 pixels along the bar nothing reacts. At 40, beyond the 35-pixel limit, the bar wobbles
    // and the landing sound plays.
    for (const Case c : {Case{30, false}, Case{40, true}}) {
        SCOPED_TRACE(c.along);
        Open(SuckerLevel().Sucker("SuckerBodyClip", "u1", 300, 400).Hero(700, 150));
        auto sucker = SuckerOf("u1");
        StickAt(*sucker, {400, 400});
        ASSERT_EQ(sucker->Neck()->Wobble().Amplitude(), 0.0f) << "the pop's wobble is over";
        // The bar's top is 3 pixels up; the hero is 24 round.
        Launch({300 + c.along, 430}, {0, -3});
        const std::vector<std::string> events = Frames(20);
        EXPECT_EQ(Matching(events, "sound landing1 0.3").size(), c.reacts ? 1u : 0u);
        EXPECT_EQ(sucker->Neck()->Wobble().InitialAmplitude(), 6.0f);
        // Both cases report an initial amplitude of 6. Only the reacting case has a live wobble
        // after 20 frames, and a plain bar never bounces the hero.
        EXPECT_EQ(sucker->Neck()->Wobble().Amplitude() > 0.0f, c.reacts);
        EXPECT_TRUE(Matching(events, "bounced").empty());
    }
}

// The expected vertical speed is three quarters of the 6 units/s falling speed plus the kick
// divided by the hero's mass. The kick is 1.0 with no rope and 1.4 with two ropes.
TEST_F(SuckerTest, ASpringBarBouncesAHeadOnHeroBackAtThreeQuartersSpeedPlusAKickPerRope) {
    struct Case {
        const char* name;
        float along;
        int ropes;
        float kick;
        std::size_t springs;
    };
    const float speed = 6.0f;
    // The springs column gives the spring sounds expected in the 20 frames: two when the hero
    // lands 50 pixels along, one at 20 pixels.
    for (const Case& c : {Case{"no rope", -50, 0, 1.0f, 2u}, Case{"two ropes", -50, 2, 1.4f, 2u},
                          Case{"near the base", -20, 0, 1.0f, 1u}}) {
        SCOPED_TRACE(c.name);
        // Stuck from the start, its bar 100 pixels toward negative x.
        Open(SuckerLevel()
                 .Sucker("SpringSuckerBodyClip", "u2", 900, 400, {{"Width", "200"}, {"auto", "true"}})
                 .Hero(400, 150));
        auto sucker = SuckerOf<SpringSuckerBodyClip>("u2");
        int bounced = 0;
        sucker->Bounced().AddListener([&bounced] { ++bounced; });
        // The auto sucker sticks at load. 90 frames lets its pop settle before the hero arrives.
        Frames(90);
        harness_->Level().Registry().One<HeroBodyClip>()->SetRopeCount(c.ropes);
        b2Body* hero = Launch({900 + c.along, 430}, {0, -speed});
        // The mass is read after Launch so the kick term uses the hero's current body.
        const float mass = hero->GetMass();
        const std::vector<std::string> events = Frames(20);
        const std::vector<std::string> bounces = Matching(events, "sucker u2 bounced hero velocity");
        ASSERT_EQ(bounces.size(), 1u);
        const std::optional<tarvel2d::Vector2> velocity = PairIn(bounces[0]);
        ASSERT_TRUE(velocity);
        EXPECT_NEAR(velocity->X, 0.0f, 0.01f);
        EXPECT_NEAR(velocity->Y, 0.75f * speed + c.kick / mass, 0.01f);
        EXPECT_EQ(bounced, 1);
        EXPECT_EQ(Matching(events, "sound spring 0.4").size(), c.springs);
        // A bounce on a springy bar starts the strong wobble, 9 rather than the light bar's 6.
        EXPECT_EQ(sucker->Neck()->Wobble().InitialAmplitude(), 9.0f);
        EXPECT_GT(hero->GetLinearVelocity().y, 0.0f);
    }
}

TEST_F(SuckerTest, RestartsRetractAStuckEndButKeepAnUntouchedAutoSucker) {
    Open(SuckerLevel()
             .Sucker("SuckerBodyClip", "u1", 300, 400)
             .Sucker("SpringSuckerBodyClip", "u2", 900, 400, {{"Width", "200"}, {"auto", "true"}}));
    auto plain = SuckerOf("u1");
    auto spring = SuckerOf<SpringSuckerBodyClip>("u2");
    // events_ holds what the load logged. The auto sucker stuck 100 pixels toward negative x,
    // which is −3.33 units.
    EXPECT_EQ(Matching(events_, "sucker u2 stuck at (-3.33, 0.00)").size(), 1u);
    EXPECT_TRUE(spring->AutoCreated());
    StickAt(*plain, {390, 400});
    // The auto end body is kept to check that an untouched auto sucker keeps this same body across
    // the restart.
    b2Body* autoEnd = spring->EndBody();

    // The 40 frames give the plain sucker's end time to glide back to its base.
    harness_->Level().SoftRestart();
    std::vector<std::string> events = Frames(40);
    EXPECT_EQ(Matching(events, "sucker u1 retracted").size(), 1u);
    EXPECT_FALSE(plain->IsStuck());
    EXPECT_EQ(plain->EndBody(), nullptr);
    EXPECT_EQ(FixtureCount(plain->Body()), 1);
    EXPECT_LT(plain->End()->Position().Length(), 0.01f);
    EXPECT_FALSE(plain->Eye()->Visible());
    // Untouched: the same end, no event.
    EXPECT_TRUE(Matching(events, "u2").empty());
    EXPECT_TRUE(spring->IsStuck());
    EXPECT_EQ(spring->EndBody(), autoEnd);
    EXPECT_EQ(EndBodies(), 1);

    // Touched and moved, a restart brings it back to its auto place.
    Drag({800, 400}, {900, 490});
    Frames(20);
    EXPECT_NEAR(Offset(*spring, spring->StickPoint()).Y, 90.0f, 0.01f);
    harness_->Level().SoftRestart();
    events = Frames(20);
    // Once touched, the auto sucker retracts on restart and sticks again at its auto place. It
    // still has one end body and two base fixtures.
    EXPECT_EQ(Matching(events, "sucker u2 retracted").size(), 1u);
    EXPECT_EQ(Matching(events, "sucker u2 stuck at (-3.33, 0.00)").size(), 1u);
    EXPECT_EQ(EndBodies(), 1);
    EXPECT_EQ(FixtureCount(spring->Body()), 2);

    // A restart leaves a drag under way alone.
    harness_->SetTouch(1, {800, 400}, Phase::Begin);
    Frames(1);
    harness_->Level().SoftRestart();
    events = Frames(1);
    EXPECT_TRUE(Matching(events, "u2").empty());
    EXPECT_TRUE(spring->Dragging());
    EXPECT_TRUE(spring->IsStuck());
    // The finger is lifted so the drag ends before the test closes.
    harness_->SetTouch(1, {800, 400}, Phase::End);
    Frames(20);
}

TEST_F(SuckerTest, ARestartWhileAResticksIsPendingLeavesOneEndAndOneBar) {
    struct Case {
        const char* name;
        const char* clipType;
        Attributes config;
        // Where the end sticks after the restart, pixels from the base.
        tarvel2d::Vector2 expected;
    };
    for (const Case& c :
         {Case{"plain: the re-stick still happens", "SuckerBodyClip", {{"Width", "200"}}, {0, 90}},
          Case{"auto: the auto end replaces it",
               "SpringSuckerBodyClip",
               {{"Width", "200"}, {"auto", "true"}},
               {-100, 0}}}) {
        SCOPED_TRACE(c.name);
        Open(SuckerLevel().Sucker(c.clipType, "u", 300, 400, c.config));
        auto sucker = SuckerOf("u");
        // The auto sucker is already stuck from load. Only the plain one needs sticking first.
        if (!sucker->IsStuck())
            StickAt(*sucker, {390, 400});
        // The end's place in pixels is its offset from the base plus the base.
        const tarvel2d::Vector2 end = Offset(*sucker, sucker->StickPoint()) + tarvel2d::Vector2(300, 400);
        Drag(end, {300, 490}, 2);
        // Busy means the old end is dropped and the re-stick to 90 pixels above is pending when
        // the restart comes.
        ASSERT_TRUE(sucker->Busy());
        harness_->Level().SoftRestart();
        const std::vector<std::string> events = Frames(40);
        // Exactly one "stuck at" comes in 40 frames. The plain sucker still makes its pending
        // stick at (0, 90). The auto sucker instead sticks at its auto place (−100, 0), leaving
        // one end body and two fixtures either way.
        EXPECT_EQ(Matching(events, "stuck at").size(), 1u);
        EXPECT_FALSE(sucker->Busy());
        EXPECT_TRUE(sucker->IsStuck());
        EXPECT_EQ(EndBodies(), 1);
        EXPECT_EQ(FixtureCount(sucker->Body()), 2);
        const tarvel2d::Vector2 offset = Offset(*sucker, sucker->StickPoint());
        EXPECT_NEAR(offset.X, c.expected.X, 0.01f);
        EXPECT_NEAR(offset.Y, c.expected.Y, 0.01f);
    }
}

// Restarts its sucker from a begin-contact, inside the step.
class RestartInStep : public b2ContactListener {
public:
    explicit RestartInStep(SuckerBodyClip& sucker) : sucker_(sucker) {}
    // BeginContact runs inside the world's step. The listener records whether the world reports
    // itself locked there, then asks the sucker to restart while stuck. done_ limits this to the
    // first contact.
    void BeginContact(b2Contact*) override {
        if (!done_ && sucker_.IsStuck()) {
            done_ = true;
            locked_ = PhysicsWorld::Of(sucker_.Body()).IsLocked();
            sucker_.Restart();
        }
    }
    bool done_ = false;
    bool locked_ = false;

private:
    SuckerBodyClip& sucker_;
};

// Restart is called while the world is locked. The bodies and fixtures still end up removed, and
// the retraction is logged once.
TEST_F(SuckerTest, BodyChangesAskedForInsideTheStepWaitForItsEnd) {
    Open(SuckerLevel().Sucker("SuckerBodyClip", "u1", 300, 400).Hero(700, 150));
    auto sucker = SuckerOf("u1");
    StickAt(*sucker, {390, 400});
    RestartInStep listener(*sucker);
    ContactSubscription subscription = harness_->Level().Builder()->World().AddContactListener(&listener);
    // Any begin-contact in the world triggers the listener. The hero is sent down at 10 units/s so
    // that a contact comes within the 60 frames.
    Launch({700, 300}, {0, -10});
    const std::vector<std::string> events = Frames(60);
    ASSERT_TRUE(listener.done_);
    EXPECT_TRUE(listener.locked_);
    EXPECT_EQ(Matching(events, "sucker u1 retracted").size(), 1u);
    EXPECT_FALSE(sucker->IsStuck());
    EXPECT_EQ(EndBodies(), 0);
    EXPECT_EQ(FixtureCount(sucker->Body()), 1);
}

// A touch already drags the sucker. Starting a second drag with another touch throws
// InvalidOperationException with the message "already dragging" and does not start.
TEST_F(SuckerTest, StartingADragTwiceIsAnError) {
    Open(SuckerLevel().Sucker("SuckerBodyClip", "u1", 300, 400));
    auto sucker = SuckerOf("u1");
    harness_->SetTouch(1, {300, 400}, Phase::Begin);
    Frames(1);
    ASSERT_TRUE(sucker->Dragging());
    tarvel2d::Touch other;
    try {
        sucker->StartDrag(other);
        ADD_FAILURE() << "started";
    } catch (const tarvel2d::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "already dragging");
    }
    // The first finger is still down and is released so the drag ends.
    harness_->SetTouch(1, {300, 400}, Phase::End);
    Frames(1);
}

// Both a missing Width and a Width of 0 fail the load. Describe turns the exception into a message
// holding the file name, the item's id and the key.
TEST_F(SuckerTest, AMissingOrBadWidthFailsTheLoadNamingFileItemAndKey) {
    for (const Attributes& config : {Attributes{}, Attributes{{"Width", "0"}}}) {
        const std::string file = SuckerLevel()
                                     .Sucker("SuckerBodyClip", "broken", 300, 400, config)
                                     .Write(folder_.Path(), "level1084iPhone.xml");
        try {
            MakeHarness(file);
            ADD_FAILURE() << "loaded";
        } catch (const std::exception& error) {
            const std::string message = LevelFileError::Describe(error);
            EXPECT_NE(message.find("level1084iPhone.xml"), std::string::npos) << message;
            EXPECT_NE(message.find("broken"), std::string::npos) << message;
            EXPECT_NE(message.find("Width"), std::string::npos) << message;
        }
    }
}

// The neck on its own.

TEST(SuckerNeck, Is18PixelsWideAtItsEndsAnd8AtAWaistThatJumpsSidesEveryTwoFramesWhileItWobbles) {
    // At rest with length 100, the ends sit 9 pixels either side of the axis. The middle pair sits
    // at half the length, x = 50, one pixel either side, in the opposite order to the ends.
    SuckerNeckSprite neck;
    neck.SetLength(100.0f);
    EXPECT_EQ(neck.StartPair().First, tarvel2d::Vector2(0, 9));
    EXPECT_EQ(neck.StartPair().Second, tarvel2d::Vector2(0, -9));
    EXPECT_EQ(neck.EndPair().First, tarvel2d::Vector2(100, 9));
    EXPECT_EQ(neck.EndPair().Second, tarvel2d::Vector2(100, -9));
    EXPECT_EQ(neck.MiddlePair().First, tarvel2d::Vector2(50, -1));
    EXPECT_EQ(neck.MiddlePair().Second, tarvel2d::Vector2(50, 1));

    // After a light bounce, the middle's mean y equals the wobble's amplitude in size. Its side
    // follows −1, 1, 1, −1, −1, 1 over six frames of 1/60 s.
    neck.LightBounce();
    std::vector<float> sides;
    for (int frame = 1; frame <= 6; ++frame) {
        neck.Update(1.0f / 60.0f);
        const float middle = (neck.MiddlePair().First.Y + neck.MiddlePair().Second.Y) / 2.0f;
        sides.push_back(middle > 0.0f ? 1.0f : -1.0f);
        EXPECT_NEAR(std::abs(middle), neck.Wobble().Amplitude(), 1e-5f);
    }
    EXPECT_EQ(sides, (std::vector<float>{-1, 1, 1, -1, -1, 1}));
    // Three pairs: each edge one curve of 7 points.
    EXPECT_EQ(neck.FirstCurve().size(), 7u);
    EXPECT_EQ(neck.SecondCurve().size(), 7u);
    EXPECT_EQ(neck.NeckVertices().size(), 36u);
}

TEST(SuckerNeck, ALightBounceDiesOutIn12SecondsAndAStrongOneIn225) {
    struct Case {
        const char* name;
        void (SuckerNeckSprite::*bounce)();
        float amplitude;
        float seconds;
    };
    for (const Case& c : {Case{"light", &SuckerNeckSprite::LightBounce, 6.0f, 1.2f},
                          Case{"strong", &SuckerNeckSprite::Bounce, 9.0f, 2.25f}}) {
        SCOPED_TRACE(c.name);
        SuckerNeckSprite neck;
        neck.SetLength(50.0f);
        (neck.*c.bounce)();
        EXPECT_EQ(neck.Wobble().Amplitude(), c.amplitude);
        // Steps of 0.01 s: lround gives 120 steps for 1.2 s and 225 for 2.25 s. The wobble is
        // still alive two steps before that count and below 1e-4 one step after it.
        const int frames = static_cast<int>(std::lround(c.seconds * 100.0f));
        for (int i = 0; i < frames - 2; ++i)
            neck.Update(0.01f);
        EXPECT_GT(neck.Wobble().Amplitude(), 0.0f);
        for (int i = 0; i < 3; ++i)
            neck.Update(0.01f);
        EXPECT_LT(neck.Wobble().Amplitude(), 1e-4f);
    }
}

} // namespace
} // namespace lumbrix::test
