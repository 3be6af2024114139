// Hazards: the spike view names, who the spikes and the flower spare, the spikes' rest and
// re-arming, the flower's one swallow at a time and the eye it spits out, the block's breaking
// impulse, the stone's tint and the load errors.
#include "tests/objects/hazards/HazardFixture.h"

#include "content/catalog/ClipCatalog.h"
#include "content/levels/LevelFileError.h"
#include "engine/animation/MovieClip.h"
#include "engine/util/Exceptions.h"
#include "objects/eyes/FlowerEye.h"
#include "world/physics/PhysicsUtil.h"
#include "objects/hazards/DestroyOnHitClip.h"
#include "objects/hazards/SimpleSpikesBodyClip.h"
#include "objects/hazards/SpikesFlowerBodyClip.h"
#include "objects/hazards/StoneBodyClip.h"

#include <cmath>

namespace lumbrix::test {
namespace {

// Runs hazards in small harness levels and checks what they do through the event log, the
// TestBalloon call record and the clips' own state. The spike-name test needs no level. The others
// load a level through HazardTest, step it, move bodies with Place and count event substrings such
// as "spikes s killed hero" or "stat STAT_FEED_MONSTER". Tests that reload inside a loop clear
// events first, because the log keeps growing across loads.
const HazardAttributes SpikesConfig{{"clipType", "SimpleSpikesBodyClip"}, {"viewType", "McSimpleSpikesView"}};
const HazardAttributes CircleSpikesConfig{{"clipType", "SimpleSpikesBodyClip"},
                                          {"viewType", "McCircleSpikesView"}};
const HazardAttributes FlowerConfig{{"clipType", "SpikesFlowerBodyClip"}, {"viewType", "McSpikesView"}};
const HazardAttributes BlockConfig{{"clipType", "DestroyOnHitClip"}, {"viewType", "McBreakBlockView"}};

TEST(SpikeNames, TheStyleSuffixFollowsTheChapterAndTheStyleAndEveryNameIsInTheCatalog) {
    struct Case {
        int chapter;
        bool white, black;
        const char* suffix; // nullptr: the level's own view stays
    };
    // Chapters 0 and 2 give Black, chapter 3 with white gives White, chapter 4 gives _5 and
    // chapter 6 gives _6. Chapter 1 with black and chapter 5 give no styled name, and then the
    // unstyled view must itself be in the catalog.
    for (const Case c :
         {Case{0, false, false, "Black"}, Case{2, false, false, "Black"}, Case{3, true, false, "White"},
          Case{4, false, false, "_5"}, Case{6, false, false, "_6"}, Case{1, false, true, nullptr},
          Case{5, false, false, nullptr}}) {
        SCOPED_TRACE(c.chapter);
        for (const std::string view : {"McSimpleSpikesView", "McCircleSpikesView"}) {
            const std::optional<std::string> name =
                SimpleSpikesBodyClip::StyledClipName(view, c.chapter, c.white, c.black);
            if (c.suffix == nullptr) {
                EXPECT_FALSE(name.has_value());
                EXPECT_TRUE(ClipCatalog::Find(view).has_value()) << view;
                continue;
            }
            ASSERT_TRUE(name.has_value());
            EXPECT_EQ(*name, view + c.suffix);
            EXPECT_TRUE(ClipCatalog::Find(*name).has_value()) << *name;
        }
    }
    // The flower's clips in their styles.
    for (const char* name : {"McSpikesView", "McSpikesViewWhite", "McSpikesView_6"})
        EXPECT_TRUE(ClipCatalog::Find(name).has_value()) << name;
}

class HazardsTest : public HazardTest {
protected:
    // Spikes "s" at (10, 6), the flower "f1" at (30, 6), the hero resting between them.
    void LoadBoth() {
        // The spikes span x 8 to 12 and the flower sits at x 30, so the hero at x 20 rests on the
        // floor touching neither.
        Load(HazardLevel()
                 .Box("s", 10, 6, 2, 0.5f, SpikesConfig)
                 .Circle("f1", 30, 6, 1.2f, FlowerConfig, 0.6f)
                 .Hero(20, 2.8f));
        UntilHeroPlays();
    }
    std::shared_ptr<SimpleSpikesBodyClip> Spikes(const std::string& id = "s") {
        return Object<SimpleSpikesBodyClip>(id);
    }
    std::shared_ptr<SpikesFlowerBodyClip> Flower() { return Object<SpikesFlowerBodyClip>("f1"); }
    tarvel2d::MovieClip& SpikesMovie(const std::string& id = "s") {
        return dynamic_cast<tarvel2d::MovieClip&>(*Spikes(id)->Clip());
    }
};

TEST_F(HazardsTest, ARestartingHeroOrOneWithoutRopesIsSparedByTheSpikesAndTheFlower) {
    struct Case {
        const char* name;
        bool restarting, snotOff, harmed;
    };
    for (const Case c : {Case{"playing", false, false, true}, Case{"restarting", true, false, false},
                         Case{"without ropes", false, true, false}}) {
        for (const bool flower : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (flower ? " on the flower" : " on the spikes"));
            // Each pass reloads the level, so the log is cleared first to count only this pass's
            // deaths.
            events.clear();
            LoadBoth();
            std::shared_ptr<HeroBodyClip> hero = Hero();
            if (c.restarting)
                hero->Restart();
            if (c.snotOff)
                hero->SetSnotEnabled(false);
            // The hero goes just above the flower at x 30, or onto the spikes, whose top is at y
            // 6.5. Place moves it at once, so the contact starts on the next step.
            Place(*hero, flower ? tarvel2d::Vector2{30.0f, 7.9f} : tarvel2d::Vector2{10.0f, 7.2f});
            Steps(3);
            EXPECT_EQ(Count(flower ? "flower f1 ate hero" : "spikes s killed hero"), c.harmed ? 1 : 0)
                << All();
            // The feed stat is counted only for a harmed hero on the flower and never for the
            // spikes.
            EXPECT_EQ(Count("stat STAT_FEED_MONSTER"), flower && c.harmed ? 1 : 0) << All();
            EXPECT_EQ(hero->Dying(), c.harmed);
        }
    }
}

TEST_F(HazardsTest, AHeroTouchingTwoHazardsInOneStepDiesOnce) {
    // The hero is put where two spikes meet, or where spikes meet the flower: both contacts start in
    // the same step, before the dying hero's body turns into a sensor.
    struct Case {
        const char* name;
        tarvel2d::Vector2 at;
    };
    // Spikes s end at x 12, where t begins (13.5 - 1.5). The flower's right edge at 30 + 1.2 =
    // 31.2 is where u begins (32.7 - 1.5). So at either point the hero overlaps two hazards at
    // once.
    for (const Case c : {Case{"two spikes", {12.0f, 7.2f}}, Case{"spikes and the flower", {31.2f, 7.2f}}}) {
        SCOPED_TRACE(c.name);
        events.clear();
        Load(HazardLevel()
                 .Box("s", 10, 6, 2, 0.5f, SpikesConfig)
                 .Box("t", 13.5f, 6, 1.5f, 0.5f, SpikesConfig)
                 .Circle("f1", 30, 6, 1.2f, FlowerConfig, 0.6f)
                 .Box("u", 32.7f, 6, 1.5f, 0.5f, SpikesConfig)
                 .Hero(20, 2.8f));
        UntilHeroPlays();
        // Drops the load and play-in events so that only the death is counted.
        events.clear();
        Place(*Hero(), c.at);
        Steps(2);
        EXPECT_EQ(Count(" killed hero") + Count(" ate hero"), 1) << All();
        EXPECT_EQ(Count("stat STAT_ACCUPUNCTURE") + Count("stat STAT_FEED_MONSTER"), 1) << All();
        EXPECT_EQ(Count("sound deathBySpikes") + Count("sound deathByFlowerOut4"), 1) << All();
        // The one death fails the level once.
        Steps(240);
        // After 240 more steps, 4 s at 60 steps per second, the level has failed exactly once for
        // the single death.
        EXPECT_EQ(Count(": fail "), 1) << All();
    }
}

TEST_F(HazardsTest, SpikesKillOnlyWhenAContactStartsNeverThroughASensorAndRearmTwoSecondsLater) {
    Load(HazardLevel()
             .Box("s", 10, 6, 2, 0.5f, CircleSpikesConfig)
             .Balloon("balloon", 20, 3)
             .Balloon("ghost", 24, 3));
    std::shared_ptr<SimpleSpikesBodyClip> spikes = Spikes();
    EXPECT_TRUE(spikes->IsCircle());
    EXPECT_TRUE(spikes->Moving());
    EXPECT_EQ(spikes->Clip()->GetTweener().Count(), 1) << "breathing";
    EXPECT_TRUE(SpikesMovie().Stoped()) << "the movie holds until a kill";

    auto ghost = Object<TestBalloon>("ghost");
    // As a sensor, the ghost overlaps the spikes without a solid contact, and it must receive no
    // calls.
    PhysicsUtil::SetSensor(ghost->Body(), true);
    Place(*ghost, {9.0f, 6.8f});
    auto balloon = Object<TestBalloon>("balloon");
    Place(*balloon, {11.0f, 6.9f});
    Steps(1);
    // Level time right after the killing step, which LastActionTime must equal.
    const float killed = Level().LevelTime();
    // It rests on the spikes: one kill for the one contact.
    Steps(30);
    EXPECT_EQ(std::count(balloon->Calls.begin(), balloon->Calls.end(), "explode"), 1);
    EXPECT_TRUE(ghost->Calls.empty());
    EXPECT_EQ(Count("spikes s killed balloon"), 1) << All();
    EXPECT_FLOAT_EQ(spikes->LastActionTime(), killed);
    EXPECT_FALSE(spikes->Moving());
    EXPECT_EQ(spikes->Clip()->GetTweener().Count(), 0) << "the breath stops";
    EXPECT_FALSE(SpikesMovie().Rewind()) << "the spikes close";

    // The spikes still rest just under 2 s after the kill. One step past the 2 s mark they move,
    // reopen and breathe again.
    while (Level().LevelTime() - killed < 1.95f)
        Steps(1);
    EXPECT_FALSE(spikes->Moving());
    while (Level().LevelTime() - killed < 2.0f)
        Steps(1);
    Steps(1);
    EXPECT_TRUE(spikes->Moving());
    EXPECT_TRUE(SpikesMovie().Rewind()) << "the spikes reopen";
    EXPECT_FALSE(SpikesMovie().Stoped());
    EXPECT_EQ(spikes->Clip()->GetTweener().Count(), 1) << "breathing again";
}

TEST_F(HazardsTest, ASoftRestartRearmsTheSpikesAtTheNextUpdate) {
    Load(HazardLevel().Box("s", 10, 6, 2, 0.5f, SpikesConfig).Balloon("balloon", 20, 3));
    Place(*Object<TestBalloon>("balloon"), {10.0f, 6.9f});
    Steps(2);
    ASSERT_FALSE(Spikes()->Moving());
    Spikes()->Restart();
    // A LastActionTime of -2 makes the rest already over: at any level time t ≥ 0, t - (-2) ≥ 2,
    // so the first update rearms the spikes.
    EXPECT_FLOAT_EQ(Spikes()->LastActionTime(), -2.0f);
    Steps(1);
    EXPECT_TRUE(Spikes()->Moving());
}

TEST_F(HazardsTest, TheFlowerSwallowsOneVictimAtATimeAndSpitsOutItsEye) {
    Load(
        HazardLevel().Circle("f1", 30, 6, 1.2f, FlowerConfig, 0.6f).Hero(20, 2.8f).Balloon("balloon", 36, 3));
    UntilHeroPlays();
    std::shared_ptr<SpikesFlowerBodyClip> flower = Flower();
    ASSERT_TRUE(flower->CanEat());
    ASSERT_NE(flower->Eye(), nullptr) << "made on the first update on stage";

    Place(*Hero(), {30.0f, 7.9f});
    Steps(2);
    ASSERT_EQ(Count("flower f1 ate hero"), 1) << All();
    EXPECT_FALSE(flower->CanEat());
    // While it eats, the eye follows the flower itself through its forced position provider.
    EXPECT_EQ(flower->Eye()->ForcedProvider().get(), static_cast<IVectorPositionProvider*>(flower.get()));

    // The balloon lands on the closing flower: nothing happens to it until the flower is open again.
    auto balloon = Object<TestBalloon>("balloon");
    Place(*balloon, {30.0f, 7.6f});
    // Twenty steps on the closed flower leave the balloon untouched, with no second eat and no
    // dead eye yet.
    Steps(20);
    EXPECT_TRUE(balloon->Calls.empty());
    EXPECT_EQ(Count("flower f1 ate"), 1);
    EXPECT_EQ(Count("dead eye"), 0) << "shut for a second";

    // Steps for up to 4 s until the reopened flower eats the balloon. By then the hero's dead eye
    // has popped out and been logged with scale 1.00.
    for (int i = 0; i < 240 && Count("flower f1 ate balloon") == 0; ++i)
        Steps(1);
    EXPECT_EQ(Count("flower f1 dead eye 1.00"), 1) << All();
    ASSERT_EQ(Count("flower f1 ate balloon"), 1) << All();
    EXPECT_EQ(balloon->Calls, std::vector<std::string>{"eat"});
    // The speed, pause, scale and time the flower passes to the balloon.
    EXPECT_EQ(balloon->EatArguments, (std::vector<float>{0.5f, 1.3f, 0.0f, 0.2f}));
    // 150 steps, 2.5 s, let the balloon's smaller 0.70 eye pop out.
    Steps(150);
    EXPECT_EQ(Count("flower f1 dead eye 0.70"), 1) << All();
    EXPECT_EQ(Count("stat STAT_FEED_MONSTER"), 1) << "a balloon is no feed";
    // Each eye goes 2.3 s after it popped out.
    Steps(150);
    // A further 2.5 s passes the 2.3 s life of the last eye, so both eyes are gone.
    EXPECT_TRUE(flower->DeadEyes().empty());
}

TEST_F(HazardsTest, TheBalloonsDeadEyeIsSmallerAndPushedWithAboutHalfTheImpulse) {
    struct Case {
        bool balloon;
        float scale;
    };
    for (const Case c : {Case{false, 1.0f}, Case{true, 0.7f}}) {
        SCOPED_TRACE(c.balloon ? "balloon" : "hero");
        events.clear();
        Load(HazardLevel()
                 .Circle("f1", 30, 6, 1.2f, FlowerConfig, 0.6f)
                 .Hero(20, 2.8f)
                 .Balloon("balloon", 36, 3));
        UntilHeroPlays();
        Place(c.balloon ? static_cast<BodyClip&>(*Object<TestBalloon>("balloon")) : *Hero(), {30.0f, 7.6f});
        Steps(2);
        ASSERT_EQ(Count("flower f1 ate"), 1) << All();
        Flower()->CreateDeadEye();
        ASSERT_FALSE(Flower()->DeadEyes().empty());
        b2Body* eye = Flower()->DeadEyes().back()->Body();
        const b2Fixture* fixture = eye->GetFixtureList();
        // The eye's radius is 16/30 times the scale: about 0.533 for the hero and about 0.373 for
        // the balloon.
        EXPECT_NEAR(fixture->GetShape()->m_radius, 16.0f / 30.0f * c.scale, 1e-4f);
        EXPECT_FLOAT_EQ(fixture->GetDensity(), 0.3f);
        EXPECT_FALSE(fixture->IsSensor());
        const b2Vec2 push = eye->GetMass() * eye->GetLinearVelocity();
        // The push is mass times velocity. Its upward part is 3 × scale², so 3 for the hero and 3
        // × 0.49 = 1.47 for the balloon, and its sideways part lies in [0, scale²].
        EXPECT_NEAR(push.y, 3.0f * c.scale * c.scale, 1e-3f);
        EXPECT_GE(push.x, 0.0f);
        EXPECT_LE(push.x, c.scale * c.scale + 1e-4f);
    }
}

TEST_F(HazardsTest, ABlockBreaksAboveAnImpulseOf7OnItsFirstPointOrAtAHerosTouchOnce) {
    Load(HazardLevel().Box("b", 10, 3, 1, 1, BlockConfig).Box("b2", 30, 3, 1, 1, BlockConfig).Hero(20, 2.8f));
    struct Case {
        std::vector<float> impulses;
        bool breaks;
    };
    // Only the first point's impulse counts, and it must be strictly above 7. So 7.0 and {1, 9}
    // leave the block whole, and only the last case breaks it, which means every earlier case
    // starts with the block unbroken.
    for (const Case& c : {Case{{}, false}, Case{{6.9f}, false}, Case{{7.0f}, false},
                          Case{{1.0f, 9.0f}, false}, Case{{7.001f}, true}}) {
        auto block = Object<DestroyOnHitClip>("b");
        ASSERT_FALSE(block->Broken());
        b2ContactImpulse impulse{};
        impulse.count = static_cast<int32>(c.impulses.size());
        for (std::size_t i = 0; i < c.impulses.size(); ++i)
            impulse.normalImpulses[i] = c.impulses[i];
        // Called directly, outside the physics step, with both pointer arguments null.
        block->PostSolvePointImpulse(nullptr, nullptr, &impulse);
        EXPECT_EQ(block->Broken(), c.breaks) << (c.impulses.empty() ? 0.0f : c.impulses[0]);
    }
    Steps(2);
    // The breaking impulse of 7.001 is logged at two decimals as 7.00.
    EXPECT_EQ(Count("block b broke impulse 7.00"), 1) << All();
    EXPECT_EQ(Count("stat STAT_BLOCKS_DESTROYED"), 1) << All();
    EXPECT_EQ(Object<DestroyOnHitClip>("b")->Body(), nullptr) << "gone shortly after";

    UntilHeroPlays();
    // The hero is placed just above b2, whose top is at 3 + 1 = 4. Its touch breaks the block once
    // and brings the stat to two.
    Place(*Hero(), {30.0f, 4.75f});
    Steps(3);
    EXPECT_EQ(Count("block b2 broke by hero"), 1) << All();
    EXPECT_EQ(Count("stat STAT_BLOCKS_DESTROYED"), 2) << All();
    EXPECT_EQ(Count("block b2 broke"), 1) << "once";
}

TEST_F(HazardsTest, TheStoneIsTintedByTheLevelsLight) {
    Load(HazardLevel().Box("stone", 10, 3, 1, 1,
                           {{"clipType", "StoneBodyClip"}, {"viewType", "McStoneView0"}}));
    Level().Lighting().SetLightPower(0.5f);
    Steps(1);
    EXPECT_EQ(Object<StoneBodyClip>("stone")->Clip()->GetColor(),
              tarvel2d::Color::White() * Level().Lighting().LightPower());
    EXPECT_LT(Object<StoneBodyClip>("stone")->Clip()->GetColor().R(), 255);
}

TEST_F(HazardsTest, SpikesWithoutAViewTypeFailTheLoadNamingTheFileTheItemAndTheKey) {
    try {
        Load(HazardLevel().Box("broken", 10, 6, 2, 0.5f, {{"clipType", "SimpleSpikesBodyClip"}}), 0,
             "level1098iPhone.xml");
        ADD_FAILURE() << "loaded";
    } catch (const std::exception& error) {
        // Describe builds the text that is checked below. The caught error must still be an
        // InvalidDataException, and the text must name the file, the item id "broken" and the
        // missing key.
        const std::string message = LevelFileError::Describe(error);
        EXPECT_NE(dynamic_cast<const tarvel2d::InvalidDataException*>(&error), nullptr) << message;
        EXPECT_NE(message.find("level1098iPhone.xml"), std::string::npos) << message;
        EXPECT_NE(message.find("broken"), std::string::npos) << message;
        EXPECT_NE(message.find("viewType"), std::string::npos) << message;
    }
}

} // namespace
} // namespace lumbrix::test
