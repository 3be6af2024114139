// Springs: the tap, catching and holding a creature, the launch and its falloff, letting go when the
// creature teleports or comes loose, the balloon's conditions, the idle puffs and the smoke.

#include "tests/objects/springs/SpringFixture.h"

#include "content/levels/LevelFileError.h"
#include "engine/animation/MovieClip.h"
#include "engine/util/Exceptions.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/springs/ILaunchableBalloon.h"
#include "objects/springs/WhiteSmoke.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>

namespace lumbrix::test {
namespace {

using Phase = LevelHarness::TouchPhase;

// Something a spring may fire that is neither the hero nor the balloon.
class TestLaunchable : public LumbrixBodyClip, public ILaunchable {
public:
    using LumbrixBodyClip::LumbrixBodyClip;
};

// The balloon as a spring sees it; "linked", "snotOff" and "cannotDie" in its settings set the flags.
class TestBalloon : public LumbrixBodyClip, public ILaunchableBalloon {
public:
    TestBalloon(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                std::shared_ptr<Hashtable> config)
        : LumbrixBodyClip(builder, body, std::move(view), std::move(config)) {
        // Only the presence of these keys matters; the tests give them empty values.
        linked_ = Config()->ContainsKey("linked");
        snotEnabled_ = !Config()->ContainsKey("snotOff");
        canDie_ = !Config()->ContainsKey("cannotDie");
    }
    bool Linked() const override { return linked_; }
    bool SnotEnabled() const override { return snotEnabled_; }
    bool CanDie() override { return canDie_; }
    tarvel2d::EventSender<>& ReleaseEvent() override { return release_; }

private:
    // A spring that catches the balloon listens here. The balloon test expects no listener once it
    // fires.
    tarvel2d::EventSender<> release_;
    bool linked_ = false;
    bool snotEnabled_ = true;
    bool canDie_ = true;
};

// Teleports the hero from inside the step: sends its teleport event from a begin-contact.
class TeleportTrigger : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;
    // Non-hero contacts are ignored. The "locked" note records whether the world was mid-step when
    // the teleport was sent.
    void OnCollisionStartPoint(b2Body* other, b2Contact*) override {
        auto hero = std::dynamic_pointer_cast<HeroBodyClip>(PhysicsWorld::TryObjectOf(other));
        if (!hero)
            return;
        Seen().push_back(std::string("teleport locked=") +
                         (PhysicsWorld::Of(other).IsLocked() ? "yes" : "no"));
        hero->TeleportEvent().SendEvent();
    }
};

// Registering the three clip types by name lets a level's clipType attribute build them. Seen is
// cleared so each test starts with an empty record.
class SpringTest : public ::testing::Test {
protected:
    SpringTest() {
        Register<TestLaunchable>("TestLaunchable");
        Register<TestBalloon>("TestBalloon");
        Register<TeleportTrigger>("TeleportTrigger");
        Seen().clear();
    }
    ~SpringTest() override {
        // Registering an empty factory under each name removes these test types again, so later
        // tests don't build them.
        for (const char* name : {"TestLaunchable", "TestBalloon", "TeleportTrigger"})
            BodyClipFactory::Register(name, {});
    }

    LevelHarness& Open(const SpringLevel& level, float frameTime = 1.0f / 60.0f,
                       std::optional<int32_t> chapter = std::nullopt) {
        // Every spring level is written under the same file name in the temporary folder, and
        // harness_ is replaced on each call.
        harness_ = MakeHarness(level.Write(folder_.Path(), "level1081iPhone.xml"), frameTime, chapter);
        return *harness_;
    }
    std::vector<std::string> Frames(int32_t count, const std::function<void()>& each = {}) {
        std::map<int32_t, std::function<void()>> actions;
        // The callback is keyed to each of the next count frames: from frame 10 with count 3 it
        // runs at frames 11, 12 and 13.
        if (each)
            for (int32_t i = 1; i <= count; ++i)
                actions[harness_->Frame() + i] = each;
        return Play(*harness_, harness_->Frame() + count, actions);
    }
    // Taps (begin, then end the next frame) at the level pixel.
    std::vector<std::string> Tap(tarvel2d::Vector2 at) {
        // The begin and end land in two separate frames, so one tap always advances two frames.
        harness_->SetTouch(1, at, Phase::Begin);
        std::vector<std::string> events = Frames(1);
        harness_->SetTouch(1, at, Phase::End);
        for (std::string& event : Frames(1))
            events.push_back(std::move(event));
        return events;
    }
    // Steps until the spring reports the text, at most limit frames; the events seen.
    std::vector<std::string> Until(const std::string& text, int32_t limit = 300) {
        std::vector<std::string> events;
        // Matching runs over all events gathered so far. When nothing matches, the loop simply
        // runs limit frames, which is why Until("never", n) serves as "step n frames".
        for (int32_t i = 0; i < limit; ++i) {
            for (std::string& event : Frames(1))
                events.push_back(std::move(event));
            if (!Matching(events, text).empty())
                break;
        }
        return events;
    }
    // 30 pixels make one physics unit.
    static b2Vec2 Units(tarvel2d::Vector2 pixels) { return {pixels.X / 30.0f, pixels.Y / 30.0f}; }

    TempFolder folder_;
    std::unique_ptr<LevelHarness> harness_;

private:
    template <class T> static void Register(const std::string& name) {
        // The factory entry builds a T with BodyClip::Make and returns it upcast to BodyClip.
        BodyClipFactory::Register(name, [](LevelBuilderBase& builder, const PhysicsItem& item,
                                           std::shared_ptr<tarvel2d::Node> view,
                                           std::shared_ptr<Hashtable> config) {
            return std::static_pointer_cast<BodyClip>(
                BodyClip::Make<T>(&builder, item.AsBody(), std::move(view), std::move(config)));
        });
    }
};

TEST_F(SpringTest, ATapIsTakenWithin35PixelsOfTheTapPointAndAnEmptyRestingSpringPuffsWithASound) {
    Open(SpringLevel().Spring("s1", 400, 100));
    Frames(2);
    auto spring = SpringOf(*harness_, "s1");
    ASSERT_NE(spring, nullptr);
    // The tap point lies 20 pixels up the axis.
    EXPECT_NEAR(spring->TapPoint().X * 30.0f, 400.0f, 0.01f);
    EXPECT_NEAR(spring->TapPoint().Y * 30.0f, 120.0f, 0.01f);
    ASSERT_TRUE(spring->Resting());

    // 435 is exactly 35 pixels from the tap point and is refused ("begin free"), while 434 is
    // taken. The limit is therefore strictly less than 35.
    std::vector<std::string> events = Tap({435, 120});
    EXPECT_EQ(Matching(events, "begin free").size(), 1u);
    EXPECT_TRUE(Matching(events, "sound").empty());
    EXPECT_TRUE(spring->Resting());

    events = Tap({434, 120});
    EXPECT_EQ(Matching(events, "begin owner s1").size(), 1u);
    // The resting spring holds nothing, so it plays the empty puff sound.
    EXPECT_EQ(Matching(events, "sound perdelkaOutEmpty1 0.7").size(), 1u);
    // The puff runs the view backwards toward frame 0.
    EXPECT_FALSE(spring->Resting());
    EXPECT_FALSE(spring->View()->Stoped());
    EXPECT_LT(spring->View()->CurrentFrame(), SpringBodyClip::RestFrame);

    // Still puffing: the tap is taken, and nothing plays.
    events = Tap({400, 120});
    // The tap is owned by the spring but cannot start a second puff while the first runs.
    EXPECT_EQ(Matching(events, "begin owner s1").size(), 1u);
    EXPECT_TRUE(Matching(events, "sound").empty());

    // The puff runs out at frame 0 and the view rests again.
    Until("never", 120);
    // After 120 frames of puffing, the view has returned to rest.
    EXPECT_TRUE(spring->Resting());
}

TEST_F(SpringTest, PriorityIsTwoNearTheTapPointOnlyWhileACreatureIsHeld) {
    Open(SpringLevel().Spring("s1", 400, 100).Hero(400, 141));
    auto spring = SpringOf(*harness_, "s1");
    const tarvel2d::Vector2 tap = spring->TapPoint();
    // With nothing held, even the tap point itself gets -10.
    EXPECT_EQ(spring->Priority(tap), -10);
    Until("fixed hero");
    ASSERT_NE(spring->Sticked(), nullptr);
    struct Case {
        float offsetPixels;
        int32_t priority;
    };
    // Offsets are in pixels, converted to units: 34 pixels still gives 2, while 35.5 falls outside
    // the 35-pixel reach.
    for (const Case c : {Case{0, 2}, Case{34, 2}, Case{35.5f, -10}, Case{60, -10}})
        EXPECT_EQ(spring->Priority(tap + tarvel2d::Vector2(0, c.offsetPixels / 30.0f)), c.priority)
            << c.offsetPixels;
}

TEST_F(SpringTest, TheHeroIsCaughtCentredFixedAndFiredUpWithSmokeSoundAndStatistic) {
    // The springs' sample level, whose spring is s1.
    harness_ = MakeHarness(SampleLevel(1081));
    auto spring = SpringOf(*harness_, "s1");
    ASSERT_NE(spring, nullptr);
    std::vector<std::string> events = Until("spring s1 fixed hero");
    ASSERT_EQ(Matching(events, "spring s1 caught hero").size(), 1u);
    ASSERT_EQ(Matching(events, "spring s1 fixed hero").size(), 1u);
    EXPECT_EQ(Matching(events, "sound perdelkaOut0 0.7").size(), 1u);

    // Held: kinematic, still, on the axis within 3 pixels and touching both walls.
    b2Body* hero = harness_->BodyOf("hero");
    // The held hero must be kinematic. The 0.1-unit limit on the next line is 3 pixels.
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetType(), b2_kinematicBody);
    EXPECT_LT(std::abs(hero->GetPosition().x - spring->PositionVec().X), 0.1f);
    EXPECT_FALSE(harness_->Level().Registry().One<HeroBodyClip>()->Free());
    Frames(3);
    // After three frames the view stops on the held frame and stays there.
    EXPECT_NEAR(spring->View()->CurrentFrame(), 11.0f, 0.0001f);
    EXPECT_TRUE(spring->View()->Stoped());

    events = Tap({533, 120});
    // The speed is 25 × power 1 straight up the axis of an unrotated spring.
    ASSERT_EQ(Matching(events, "spring s1 launched hero velocity (0.00, 25.00)").size(), 1u);
    EXPECT_EQ(Matching(events, "sound perdelkaOut0 0.7").size(), 1u);
    EXPECT_EQ(Matching(events, "stat STAT_SPRING_SHOT 1").size(), 1u);
    EXPECT_EQ(spring->Sticked(), nullptr);
    EXPECT_EQ(hero->GetType(), b2_dynamicBody);
    EXPECT_TRUE(harness_->Level().Registry().One<HeroBodyClip>()->Free());
    EXPECT_GT(hero->GetLinearVelocity().y, 20.0f);
    // The launch lines come in order: the impulse, its sound, the statistic.
    const std::string launched = Matching(events, "launched")[0];
    // The launch line's index in the event list must come before the statistic's.
    EXPECT_LT(std::find(events.begin(), events.end(), launched) - events.begin(),
              std::find(events.begin(), events.end(), Matching(events, "stat")[0]) - events.begin());
}

TEST_F(SpringTest, ACreatureBackOnTheMouthIsCaughtOnlyOnceTwoTenthsOfASecondHavePassed) {
    // A frame time of 0.01 s makes the 0.2 s delay measurable to one step.
    Open(SpringLevel().Spring("s1", 400, 100).Hero(400, 141), 0.01f);
    auto spring = SpringOf(*harness_, "s1");
    Until("fixed hero");
    Tap({400, 120});
    ASSERT_EQ(spring->Sticked(), nullptr);
    const float launchedAt = spring->LastLaunchTime();
    b2Body* hero = harness_->BodyOf("hero");
    // Held back in the cup every frame, as if it fell back at once.
    const auto back = [&] {
        // The hero is pinned at 141 pixels, one pixel above the 140-pixel suck point, and its
        // velocity is zeroed each frame so it sits in the mouth continuously.
        PhysicsWorld::Of(hero).SetTransform(hero, {400 / 30.0f, 141 / 30.0f}, 0.0f, true);
        hero->SetLinearVelocity({0, 0});
    };
    std::vector<std::string> events;
    float caughtAt = -1.0f;
    // Forty 0.01 s steps cover 0.4 s, twice the delay.
    for (int i = 0; i < 40 && caughtAt < 0.0f; ++i) {
        events = Frames(1, back);
        if (!Matching(events, "caught hero").empty())
            caughtAt = harness_->Level().LevelTime();
    }
    ASSERT_GE(caughtAt, 0.0f);
    // Caught at the first step 0.2 s after the launch: the step 0.19 s after it did not.
    EXPECT_GE(caughtAt - launchedAt, 0.2f - 0.0001f);
    // The window is [0.2, 0.21): a catch one step late would fall outside it.
    EXPECT_LT(caughtAt - launchedAt, 0.2f + 0.01f - 0.0001f);
}

TEST_F(SpringTest, TheLaunchFiresAlongTheAxisAt25TimesPowerWhateverTheAngle) {
    struct Case {
        float angle;
        float power;
    };
    // The angles are 0, π/4 and -π/2 radians, each paired with power 1 and then 0.8.
    const Case cases[] = {{0.0f, 1.0f}, {0.7853982f, 1.0f}, {-1.5707964f, 1.0f},
                          {0.0f, 0.8f}, {0.7853982f, 0.8f}, {-1.5707964f, 0.8f}};
    SpringLevel level;
    for (int i = 0; i < 6; ++i) {
        const float x = 150.0f + 250.0f * static_cast<float>(i);
        // Springs stand 250 pixels apart, at x 150 to 1400. Each spring's scale is the power being
        // tested, and each creature starts 300 pixels away so it is not caught before the manual
        // launch.
        level.Spring("s" + std::to_string(i), x, 400, cases[i].power)
            .Circle("c" + std::to_string(i), x, 700, 24,
                    {{"dynamic", "true"}, {"clipType", "TestLaunchable"}});
    }
    Open(level);
    for (int i = 0; i < 6; ++i) {
        auto spring = SpringOf(*harness_, "s" + std::to_string(i));
        b2Body* body = spring->Body();
        // The rotation is applied after loading, and the single frame that follows lets it take
        // effect.
        PhysicsWorld::Of(body).SetTransform(body, spring->PositionVec(), cases[i].angle);
    }
    Frames(1);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        auto spring = SpringOf(*harness_, "s" + std::to_string(i));
        auto creature = ObjectOf(*harness_, "c" + std::to_string(i));
        b2Body* body = creature->Body();
        EXPECT_NEAR(spring->Power(), cases[i].power, 1e-6f);
        // Held fixed at the suck point, then fired.
        PhysicsWorld::Of(body).SetTransform(body, spring->WorldSuckPoint(), 0.0f);
        // Making the creature kinematic and marking it stuck recreates a caught creature without
        // waiting for a real catch.
        PhysicsWorld::Of(body).SetType(body, b2_kinematicBody);
        spring->SetSticked(creature);
        spring->Launch();
        // The launch direction is the spring's angle plus π/2. For π/4 at power 0.8: speed 20
        // along 3π/4, giving (-14.142, 14.142).
        const float axis = cases[i].angle + 1.5707964f;
        const float speed = 25.0f * cases[i].power;
        EXPECT_NEAR(body->GetLinearVelocity().x, speed * std::cos(axis), 0.001f);
        EXPECT_NEAR(body->GetLinearVelocity().y, speed * std::sin(axis), 0.001f);
        EXPECT_EQ(spring->Sticked(), nullptr);
    }
}

TEST_F(SpringTest, AFreeCreatureIsPushedLessTheFartherItIsFromTheMouthAndNotAtAll200PixelsPastItsRim) {
    Open(SpringLevel()
             .Spring("s1", 400, 100)
             .Circle("c", 400, 700, 24, {{"dynamic", "true"}, {"clipType", "TestLaunchable"}}));
    Frames(1);
    auto spring = SpringOf(*harness_, "s1");
    auto creature = ObjectOf(*harness_, "c");
    b2Body* body = creature->Body();
    struct Case {
        float pastRimPixels;
        float speed;
    };
    // The suck point is 40 pixels up; the rim 25 pixels out of the centre.
    for (const Case c : {Case{-25, 25.0f}, Case{0, 25.0f}, Case{100, 12.5f}, Case{199, 0.125f},
                         Case{200, 0.0f}, Case{260, 0.0f}}) {
        // The distance past the rim is measured above the suck point. Case 100 gives 25 × (200 −
        // 100) / 200 = 12.5, and case 199 gives 0.125; from 200 onward the speed is clamped to 0.
        const tarvel2d::Vector2 at =
            spring->WorldSuckPoint() + tarvel2d::Vector2(0, (25 + c.pastRimPixels) / 30.0f);
        PhysicsWorld::Of(body).SetTransform(body, at, 0.0f);
        // Because x comes out 0, the starting velocity (3, -4) is replaced rather than added to.
        body->SetLinearVelocity({3.0f, -4.0f});
        spring->ApplyImpulseTo(*creature);
        EXPECT_NEAR(body->GetLinearVelocity().x, 0.0f, 0.001f) << c.pastRimPixels;
        EXPECT_NEAR(body->GetLinearVelocity().y, c.speed, 0.002f) << c.pastRimPixels;
    }
}

TEST_F(SpringTest, ATapAlsoKicksOffWhatElseRestsOnTheMouthScaledByItsDistance) {
    Open(SpringLevel()
             .Spring("s1", 400, 100)
             .Hero(400, 141)
             .Circle("c", 900, 130, 24, {{"dynamic", "true"}, {"clipType", "TestLaunchable"}}));
    auto spring = SpringOf(*harness_, "s1");
    ASSERT_FALSE(Matching(Until("fixed hero"), "fixed hero").empty());
    // The second creature lies in the mouth, just above the held one.
    b2Body* body = ObjectOf(*harness_, "c")->Body();
    // Pins the second creature at 195 pixels, 55 pixels from the 140-pixel suck point, keeping it
    // awake so its contacts stay current.
    const auto hold = [&] {
        PhysicsWorld::Of(body).SetTransform(body, {400 / 30.0f, 195 / 30.0f}, 0.0f, true);
        body->SetLinearVelocity({0, 0});
        body->SetAwake(true);
    };
    Frames(3, hold);
    // The tap kick applies only to bodies touching the sticky mouth, so this contact must be
    // present before the tap.
    ASSERT_TRUE(SpringBodyClip::CheckBodyContactsKeyCount(body, "sticky", 1));
    // 55 pixels from the suck point: 30 past the rim.
    const float e = tarvel2d::Vector2::Distance(spring->WorldSuckPoint(), {400 / 30.0f, 195 / 30.0f}) -
                    SpringBodyClip::CreatureRadius;
    // 55 pixels less the 25-pixel creature radius leaves 30 pixels, which is 1 unit past the rim.
    EXPECT_NEAR(e, 1.0f, 0.001f);
    ASSERT_GT(e, 0.0f);
    // With the 200-pixel falloff of the previous test, this is 25 × (200 − 30) / 200 = 21.25.
    const float expected = 25.0f * (SpringBodyClip::LaunchFalloff - e) / SpringBodyClip::LaunchFalloff;
    // Only a begin is sent: the launch happens on touch begin, within this one frame.
    harness_->SetTouch(1, {400, 120}, Phase::Begin);
    std::vector<std::string> events = Frames(1, hold);
    EXPECT_EQ(Matching(events, "spring s1 launched c").size(), 1u);
    EXPECT_EQ(Matching(events, "spring s1 launched hero velocity (0.00, 25.00)").size(), 1u);
    // Both lines come from the tap, before the step moved anything: the kick was that speed.
    char line[64];
    // %.2f matches the two-decimal velocity format of the event text.
    std::snprintf(line, sizeof line, "velocity (0.00, %.2f)", static_cast<double>(expected));
    EXPECT_EQ(Matching(Matching(events, "launched c"), line).size(), 1u) << line;
}

TEST_F(SpringTest, AHeldHeroTeleportedInsideABeginContactIsDroppedAfterTheStepWithoutAnAssertion) {
    Open(SpringLevel().Spring("s1", 400, 100).Hero(400, 141));
    auto spring = SpringOf(*harness_, "s1");
    Until("fixed hero");
    b2Body* hero = harness_->BodyOf("hero");
    ASSERT_EQ(hero->GetType(), b2_kinematicBody);
    // A box dropped on the held hero: its begin-contact teleports it.
    b2BodyDef def;
    // The box is created straight in the world, 60 pixels above the held hero, so it falls onto it
    // within a few steps.
    def.type = b2_dynamicBody;
    def.position = {400 / 30.0f, 200 / 30.0f};
    PhysicsWorld& world = PhysicsWorld::Of(hero);
    b2Body* box = world.CreateBody(def);
    b2PolygonShape shape;
    shape.SetAsBox(0.3f, 0.3f);
    world.CreateFixture(box, [&] {
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1.0f;
        return fixture;
    }());
    // Wraps the box in a TeleportTrigger clip with no view or config, so its begin-contact runs.
    auto trigger = BodyClip::Make<TeleportTrigger>(harness_->Level().Builder().get(), box, nullptr, nullptr);
    std::vector<std::string> events = Until("dropped hero", 60);
    ASSERT_EQ(Matching(events, "spring s1 dropped hero").size(), 1u);
    ASSERT_FALSE(Seen().empty());
    // "yes" shows the teleport arrived mid-step. The spring still lets go, and reports "dropped"
    // only after the step.
    EXPECT_EQ(Seen().front(), "teleport locked=yes");
    EXPECT_EQ(spring->Sticked(), nullptr);
    EXPECT_EQ(hero->GetType(), b2_dynamicBody);
    // It puffs.
    EXPECT_FALSE(spring->View()->Stoped());
}

TEST_F(SpringTest, TheBalloonIsCaughtOnlyWhenFreeWithRopesEnabledAndAbleToDie) {
    // Each balloon sits in the cup of its own spring, and only the first has none of the three
    // blocking flags.
    Open(SpringLevel()
             .Spring("s1", 300, 100)
             .Circle("free", 300, 141, 30, {{"dynamic", "true"}, {"clipType", "TestBalloon"}})
             .Spring("s2", 600, 100)
             .Circle("linked", 600, 141, 30,
                     {{"dynamic", "true"}, {"clipType", "TestBalloon"}, {"linked", ""}})
             .Spring("s3", 900, 100)
             .Circle("snotOff", 900, 141, 30,
                     {{"dynamic", "true"}, {"clipType", "TestBalloon"}, {"snotOff", ""}})
             .Spring("s4", 1200, 100)
             .Circle("cannotDie", 1200, 141, 30,
                     {{"dynamic", "true"}, {"clipType", "TestBalloon"}, {"cannotDie", ""}})
             .Box("box", 1450, 200, 0.5f, 0.5f, {{"dynamic", "true"}}));
    auto spring = SpringOf(*harness_, "s1");
    struct Case {
        const char* id;
        bool launchable;
    };
    for (const Case c :
         {Case{"free", true}, Case{"linked", false}, Case{"snotOff", false}, Case{"cannotDie", false}})
        EXPECT_EQ(spring->CanLaunch(ObjectOf(*harness_, c.id).get()), c.launchable) << c.id;
    // Null is never launchable.
    EXPECT_FALSE(spring->CanLaunch(nullptr));

    // Across all four springs in 30 frames, only the free balloon is caught.
    std::vector<std::string> events = Frames(30);
    EXPECT_EQ(Matching(events, "caught").size(), 1u);
    EXPECT_EQ(Matching(events, "spring s1 caught free").size(), 1u);
    // The balloon's release lets it go.
    auto balloon = std::dynamic_pointer_cast<TestBalloon>(ObjectOf(*harness_, "free"));
    ASSERT_EQ(spring->Sticked(), balloon);
    // Sending release drops the balloon and unsubscribes the spring.
    balloon->ReleaseEvent().SendEvent();
    EXPECT_EQ(spring->Sticked(), nullptr);
    EXPECT_EQ(balloon->ReleaseEvent().ListenerCount(), 0);
}

TEST_F(SpringTest, TheIdlePuffAddsUpToThreeWispsWhileFewerThanTenPuffsLive) {
    Open(SpringLevel().Spring("s1", 400, 100));
    Frames(2);
    auto spring = SpringOf(*harness_, "s1");
    const std::shared_ptr<WhiteSmoke>& smoke = spring->Smoke();
    ASSERT_NE(smoke, nullptr);
    struct Case {
        std::size_t live;
        std::size_t after;
    };
    // Wisps are added up to three per puff but capped at ten live ones: 0 → 3, 8 → 10 (only two
    // added), and 10 stays 10.
    for (const Case c : {Case{0, 3}, Case{8, 10}, Case{10, 10}}) {
        smoke->HideAllParticles();
        // One frame lets the hide take effect before the count is checked.
        Frames(1);
        ASSERT_EQ(smoke->LiveParticles().size(), 0u);
        for (std::size_t i = 0; i < c.live; ++i)
            smoke->AddOrGetInvisible();
        // A timer just below zero makes the puff due on the very next frame.
        spring->SetPuffTimer(-0.01f);
        Frames(1);
        EXPECT_EQ(smoke->LiveParticles().size(), c.after) << c.live;
        // Reset whether or not a wisp was added.
        EXPECT_GE(spring->PuffTimer(), 1.5f - 0.02f) << c.live;
        // The timer is rearmed to between roughly 1.5 and 2.3 s even when the cap blocked every
        // wisp.
        EXPECT_LT(spring->PuffTimer(), 2.3f) << c.live;
    }
}

TEST_F(SpringTest, SmokeFadesInByQuartersThenOutAndIsRecycledFreshWhenGone) {
    Open(SpringLevel().Spring("s1", 400, 100));
    // A free-standing smoke system whose rates are set by hand below.
    auto smoke = ParticleSystem::Make<WhiteSmoke>("common/McWhiteSmoke", 0);
    smoke->MaxAlpha = 120.0f;
    smoke->FadeSpeed = 200.0f;
    smoke->GrowSpeed = 7.0f;
    auto particle = std::dynamic_pointer_cast<WhiteSmoke::Puff>(smoke->AddParticle());
    ASSERT_NE(particle, nullptr);
    EXPECT_TRUE(particle->FadingIn);
    // A new puff starts fading in at whole alpha 1.
    EXPECT_EQ(WhiteSmoke::WholeAlpha(particle->OpacityFloat()), 1);
    particle->SetScaleVec({2.0f, 2.0f});

    // A quarter of MaxAlpha per update, whatever the frame time.
    std::vector<int> alphas;
    for (int i = 0; i < 4; ++i) {
        smoke->Update(0.01f);
        alphas.push_back(WhiteSmoke::WholeAlpha(particle->OpacityFloat()));
    }
    // Each update adds 120 / 4 = 30 regardless of frame time: 1 → 31 → 61 → 91, then the fourth
    // update is capped at MaxAlpha 120, which ends the fade-in.
    EXPECT_EQ(alphas, (std::vector<int>{31, 61, 91, 120}));
    EXPECT_FALSE(particle->FadingIn);
    // Below half opacity with FastFade: four times the fade, and the puff shrinks.
    const float scale = particle->ScaleX();
    // 120 is below half of 255, so the fast fade applies: 4 × 200 × 0.01 = 8 gives 112, and the
    // scale drops by GrowSpeed × dt = 0.07.
    smoke->Update(0.01f);
    EXPECT_EQ(WhiteSmoke::WholeAlpha(particle->OpacityFloat()), 112);
    EXPECT_NEAR(particle->ScaleX(), scale - 0.07f, 1e-4f);
    // Without FastFade the plain rate, and it grows.
    smoke->FastFade = false;
    // The plain rate is 200 × 0.01 = 2 alpha, and the scale grows back by 0.07.
    smoke->Update(0.01f);
    EXPECT_NEAR(particle->OpacityFloat() * 255.0f, 112.0f - 2.0f, 0.01f);
    EXPECT_NEAR(particle->ScaleX(), scale, 1e-4f);
    smoke->FastFade = true;
    // At 8 alpha per update from 110, the puff needs about 14 updates, well within the 40 allowed.
    for (int i = 0; i < 40 && particle->Visible(); ++i)
        smoke->Update(0.01f);
    // Gone: hidden, set up afresh at once and pooled.
    EXPECT_FALSE(particle->Visible());
    // A vanished puff is reset to its fade-in state at once and moved from the live list to the
    // hidden pool.
    EXPECT_TRUE(particle->FadingIn);
    EXPECT_EQ(WhiteSmoke::WholeAlpha(particle->OpacityFloat()), 1);
    EXPECT_EQ(smoke->LiveParticles().size(), 0u);
    EXPECT_EQ(smoke->HiddenParticles().size(), 1u);
}

TEST_F(SpringTest, ReverseSmokeDrawsThePuffsBackSixTimesFasterCappedAt300AndShrinksThemAway) {
    Open(SpringLevel().Spring("s1", 400, 100));
    auto spring = SpringOf(*harness_, "s1");
    const std::shared_ptr<WhiteSmoke>& smoke = spring->Smoke();
    smoke->HideAllParticles();
    // A zero-length update applies the hide before new puffs are drawn.
    smoke->Update(0.0f);
    struct Case {
        tarvel2d::Vector2 velocity;
        tarvel2d::Vector2 reversed;
    };
    // Each velocity is multiplied by -6, and the result's length is capped at 300 with its
    // direction kept. (30, 40) becomes (-180, -240), exactly 300, while (-60, 80) would become
    // (360, -480) at length 600 and is halved to (180, -240).
    const Case cases[] = {{{10, 0}, {-60, 0}},
                          {{0, -40}, {0, 240}},
                          {{30, 40}, {-180, -240}},
                          {{100, 0}, {-300, 0}},
                          {{-60, 80}, {180, -240}}};
    std::vector<std::shared_ptr<GravityParticle>> puffs;
    for (const Case& c : cases) {
        auto puff = std::dynamic_pointer_cast<GravityParticle>(smoke->AddOrGetInvisible());
        puff->Velocity = c.velocity;
        puffs.push_back(puff);
    }
    spring->ReverseSmoke();
    // Reversing also makes the puffs shrink.
    EXPECT_EQ(smoke->GrowSpeed, -10.5f);
    for (std::size_t i = 0; i < puffs.size(); ++i) {
        EXPECT_NEAR(puffs[i]->Velocity.X, cases[i].reversed.X, 0.01f) << i;
        EXPECT_NEAR(puffs[i]->Velocity.Y, cases[i].reversed.Y, 0.01f) << i;
    }
    // Shrinking puffs are recycled below scale 2, or above alpha 150.
    puffs[0]->SetScaleVec({1.9f, 1.9f});
    // Puff 1 is large but past alpha 150 and is recycled. Puff 2 is large at alpha 100 and stays
    // visible.
    puffs[1]->SetScaleVec({3.0f, 3.0f});
    static_cast<WhiteSmoke::Puff&>(*puffs[1]).FadingIn = false;
    puffs[1]->SetOpacityFloat(151.0f / 255.0f);
    puffs[2]->SetScaleVec({3.0f, 3.0f});
    static_cast<WhiteSmoke::Puff&>(*puffs[2]).FadingIn = false;
    puffs[2]->SetOpacityFloat(100.0f / 255.0f);
    // A fade speed of zero keeps the opacities set above unchanged during the update, so only the
    // recycle rule decides.
    smoke->FadeSpeed = 0.0f;
    smoke->Update(0.001f);
    EXPECT_FALSE(puffs[0]->Visible());
    EXPECT_FALSE(puffs[1]->Visible());
    EXPECT_TRUE(puffs[2]->Visible());
}

TEST_F(SpringTest, ASpringWithoutAViewFailsTheLoadNamingTheFileAndItem) {
    const std::string broken = SpringLevel()
                                   .Spring("broken", 400, 100, 1.0f, "")
                                   .Write(folder_.Path(), "level1081iPhone.xml");
    // A successful load reaches ADD_FAILURE; only InvalidDataException is caught here.
    try {
        MakeHarness(broken, 1.0f / 60.0f, 0);
        ADD_FAILURE() << "loaded";
    } catch (const tarvel2d::InvalidDataException& error) {
        // Describe must name both the level file and the id of the item that has no view.
        const std::string message = LevelFileError::Describe(error);
        EXPECT_NE(message.find("level1081iPhone.xml"), std::string::npos) << message;
        EXPECT_NE(message.find("broken"), std::string::npos) << message;
    }
}

TEST_F(SpringTest, EveryStyleReplacesTheLevelsViewByItsOwnSpring) {
    struct Case {
        int32_t chapter;
        const char* shown;
    };
    // The black style's levels name the default spring; the style still draws its own.
    for (const Case c : {Case{0, "common/McSpringView_5"}, Case{1, "chapter2/McSpringViewBlack"},
                         Case{3, "chapter4/McSpringViewWhite"}}) {
        // Each case loads its own harness with the chapter forced, so each chapter's style is
        // chosen.
        SCOPED_TRACE(c.chapter);
        // The level names McSpringShadow as its view; the expected name shows the style's spring
        // replacing it.
        const std::string file = SpringLevel()
                                     .Spring("fine", 400, 100, 1.0f, "McSpringShadow")
                                     .Write(folder_.Path(), "level1081iPhone.xml");
        auto harness = MakeHarness(file, 1.0f / 60.0f, c.chapter);
        auto spring = SpringOf(*harness, "fine");
        ASSERT_NE(spring, nullptr);
        ASSERT_NE(spring->View(), nullptr);
        // The spring's clip is its view object itself.
        EXPECT_EQ(spring->Clip(), spring->View());
        ASSERT_TRUE(spring->View()->SourceData());
        EXPECT_EQ(spring->View()->SourceData()->Name(), c.shown);
    }
}

} // namespace
} // namespace lumbrix::test
