// Teleports: the shrink time, the speed kept or capped, no return before the contact ends, the
// pairing of one, two and three teleports of a colour, the contacts that are ignored, the rings'
// sprites and the load errors.
#include "tests/objects/hazards/HazardFixture.h"

#include "world/builder/ItemValues.h"
#include "content/levels/LevelFileError.h"
#include "engine/util/Exceptions.h"
#include "world/physics/PhysicsUtil.h"
#include "objects/particles/Portal.h"
#include "objects/teleports/TeleportBodyClip.h"
#include "objects/teleports/TeleportPortal.h"

#include <cmath>

namespace lumbrix::test {
namespace {

class TeleportTest : public HazardTest {
protected:
    // Teleport "ta" at (8, 10) and its twin "tb" at (30, 10), the hero resting on the floor far
    // from both until it plays; no gravity from then on.
    void LoadPair(const HazardAttributes& extra = {}) {
        // Extra attributes go after the colour on "ta" only. "tb" always gets just colour 0, so
        // both are paired.
        HazardAttributes a{{"color", "0"}};
        a.insert(a.end(), extra.begin(), extra.end());
        Load(HazardLevel().Teleport("ta", 8, 10, a).Teleport("tb", 30, 10, {{"color", "0"}}).Hero(20, 2.8f));
        UntilHeroPlays();
        NoGravity();
    }
    // The frame of the first event holding the text, or -1.
    int FrameOf(const std::string& text) const {
        // Events begin "frame <n>:", six characters before the number. stoi stops at the colon, so
        // "frame 42: teleport ta sent hero" gives 42.
        for (const std::string& event : events)
            if (event.find(text) != std::string::npos)
                return std::stoi(event.substr(6));
        return -1;
    }
    // Sends the hero down into "ta" at the speed (pixels per second) and steps until it arrives.
    void SendHero(float pixelsPerSecond) {
        // The hero starts 2.5 units above "ta", heading down at the speed turned into units: 1000
        // px/s is 33.3 units/s.
        Place(*Hero(), {8.0f, 12.5f}, {0.0f, -pixelsPerSecond / 30.0f});
        // The loop stops at the first arrival, or after 60 steps if none comes.
        for (int i = 0; i < 60 && Count("received hero") == 0; ++i)
            Steps(1);
    }
};

// The time is 20 pixels divided by the speed, capped at 0.1 s and floored at 0.01 s. At 100 px/s,
// 0.2 is capped to 0.1; 1000 gives 0.02; 5000 gives 0.004, raised to 0.01. A speed of 0 gives 0.1.
TEST(TeleportRules, ShrinkTimeIs20PixelsAtTheSpeedOrATenthOfASecondAndNeverBelowAHundredth) {
    struct Case {
        float speed, seconds;
    };
    for (const Case c : {Case{0.0f, 0.1f}, Case{100.0f, 0.1f}, Case{200.0f, 0.1f}, Case{1000.0f, 0.02f},
                         Case{2000.0f, 0.01f}, Case{5000.0f, 0.01f}}) {
        SCOPED_TRACE(c.speed);
        EXPECT_FLOAT_EQ(TeleportBodyClip::ShrinkTime(c.speed), c.seconds);
    }
}

TEST_F(TeleportTest, TheHeroShrinksInFasterAtSpeedAndComesOutAtTheTwin) {
    struct Case {
        float speed;
        int minFrames, maxFrames;
    };
    // Frames of 1/60 s: 0.02 s is the next frame or two, 0.1 s six.
    for (const Case c : {Case{1000.0f, 1, 2}, Case{100.0f, 6, 7}}) {
        SCOPED_TRACE(c.speed);
        events.clear();
        LoadPair();
        SendHero(c.speed);
        const int sent = FrameOf("teleport ta sent hero");
        const int received = FrameOf("teleport tb received hero");
        ASSERT_GE(sent, 0) << All();
        ASSERT_GE(received, 0) << All();
        EXPECT_GE(received - sent, c.minFrames);
        EXPECT_LE(received - sent, c.maxFrames);
        const b2Vec2 at = Hero()->Body()->GetPosition();
        EXPECT_NEAR(at.x, 30.0f, 0.05f);
        EXPECT_NEAR(at.y, 10.0f, 1.0f);
        EXPECT_TRUE(Hero()->SnotEnabled()) << "ropes may take it again once out";
    }
}

TEST_F(TeleportTest, LimitSpeedCapsAFastHeroAt700PixelsPerSecondInTheSameDirectionElseKeepsIt) {
    struct Case {
        const char* limit;
        float expected;
    };
    // limitSpeed is matched without regard to case. "true" or "TRUE" caps 1000 px/s to 700, while
    // "false" or no key keeps 1000.
    for (const Case c :
         {Case{"true", 700.0f}, Case{"TRUE", 700.0f}, Case{"false", 1000.0f}, Case{nullptr, 1000.0f}}) {
        SCOPED_TRACE(c.limit ? c.limit : "absent");
        events.clear();
        LoadPair(c.limit ? HazardAttributes{{"limitSpeed", c.limit}} : HazardAttributes{});
        SendHero(1000.0f);
        ASSERT_EQ(Count("teleport tb received hero"), 1) << All();
        const b2Vec2 v = Hero()->Body()->GetLinearVelocity();
        EXPECT_NEAR(v.Length() * 30.0f, c.expected, 1.0f);
        EXPECT_NEAR(v.x, 0.0f, 1e-3f);
        EXPECT_LT(v.y, 0.0f) << "still going down";
        // The event prints units: 700 px/s is 23.33, and 1000 px/s is 33.33.
        char line[96];
        std::snprintf(line, sizeof line, "teleport tb received hero velocity (0.00, -%.2f)",
                      c.expected / 30.0f);
        EXPECT_EQ(Count(line), 1) << All();
    }
}

TEST_F(TeleportTest, AnArrivingHeroIsNotSentBackUntilItHasLeftTheTwin) {
    LoadPair();
    SendHero(100.0f);
    ASSERT_EQ(Count("received hero"), 1) << All();
    // It stays inside the twin.
    Hero()->Body()->SetLinearVelocity({0.0f, 0.0f});
    Steps(60);
    EXPECT_EQ(Count("sent hero"), 1) << All();
    std::shared_ptr<TeleportBodyClip> twin = Object<TeleportBodyClip>("tb");
    EXPECT_TRUE(twin->IsInside(*Hero()));

    // Out, then back in: now it goes.
    Place(*Hero(), {30.0f, 16.0f});
    Steps(3);
    EXPECT_FALSE(twin->IsInside(*Hero()));
    Place(*Hero(), {30.0f, 12.2f}, {0.0f, -5.0f});
    Steps(30);
    EXPECT_EQ(Count("teleport tb sent hero"), 1) << All();
    EXPECT_EQ(Count("teleport ta received hero"), 1) << All();
}

TEST_F(TeleportTest, TeleportsOfAColourPairUpTheFirstWithTheLatest) {
    struct Case {
        int count;
        // The twin of each, by id; "" for none.
        std::vector<std::string> twins;
    };
    // Teleports of a colour pair the first with the latest. With three, t0 pairs with t2, and t1
    // and t2 both point to t0. A lone one has none.
    for (const Case& c : {Case{1, {""}}, Case{2, {"t1", "t0"}}, Case{3, {"t2", "t0", "t0"}}}) {
        SCOPED_TRACE(c.count);
        HazardLevel level;
        for (int i = 0; i < c.count; ++i)
            level.Teleport("t" + std::to_string(i), 6.0f + 8.0f * static_cast<float>(i), 10.0f,
                           {{"color", "1"}});
        // Another colour does not pair with these.
        level.Teleport("other", 34, 10, {{"color", "2"}});
        Load(level);
        for (int i = 0; i < c.count; ++i) {
            std::shared_ptr<TeleportBodyClip> twin =
                Object<TeleportBodyClip>("t" + std::to_string(i))->Twin();
            // The twin's id comes from its config, "?" if it has none, and "" stands for no twin.
            EXPECT_EQ(twin ? ItemValues::String(*twin->Config(), "id").value_or("?") : "",
                      c.twins[static_cast<std::size_t>(i)])
                << i;
        }
        EXPECT_EQ(Object<TeleportBodyClip>("other")->Twin(), nullptr);
    }
}

TEST_F(TeleportTest, ALoneTeleportASensorHeroAndABalloonThatMayNotGoAreLeftAlone) {
    // A teleport without a twin.
    Load(HazardLevel().Teleport("ta", 8, 10, {{"color", "0"}}).Hero(20, 2.8f));
    UntilHeroPlays();
    NoGravity();
    Place(*Hero(), {8.0f, 10.0f});
    Steps(20);
    EXPECT_EQ(Count("teleport"), 0) << All();

    // Sensor against sensor.
    events.clear();
    LoadPair();
    // With the hero turned into a sensor, the teleport's sensor and the hero's do not trigger a
    // sending.
    PhysicsUtil::SetSensor(Hero()->Body(), true);
    Place(*Hero(), {8.0f, 10.0f});
    Steps(20);
    EXPECT_EQ(Count("sent"), 0) << All();
}

TEST_F(TeleportTest, ABalloonGoesOnlyWhileRopesMayTakeItAndItMayDie) {
    struct Case {
        HazardAttributes flags;
        bool sent;
    };
    for (const Case& c :
         {Case{{}, true}, Case{{{"snotOff", "1"}}, false}, Case{{{"cannotDie", "1"}}, false}}) {
        SCOPED_TRACE(c.flags.empty() ? "free" : c.flags[0].first);
        events.clear();
        Load(HazardLevel()
                 .Teleport("ta", 8, 10, {{"color", "0"}})
                 .Teleport("tb", 30, 10, {{"color", "0"}})
                 .Balloon("balloon", 8, 13, c.flags));
        NoGravity();
        auto balloon = Object<TestBalloon>("balloon");
        // The balloon starts 1.8 units above "ta" heading down at 3 units/s. snotOff or cannotDie
        // keeps it from being sent.
        Place(*balloon, {8.0f, 11.8f}, {0.0f, -3.0f});
        Steps(20);
        EXPECT_EQ(Count("teleport ta sent balloon"), c.sent ? 1 : 0) << All();
        EXPECT_EQ(Count("teleport tb received balloon"), c.sent ? 1 : 0) << All();
        if (c.sent) {
            // A sent balloon gets these calls in this order, then sits at the twin's x.
            EXPECT_EQ(balloon->Calls, (std::vector<std::string>{"teleport", "snot off", "after", "snot on"}));
            EXPECT_NEAR(balloon->Body()->GetPosition().x, 30.0f, 0.05f);
        }
    }
}

TEST_F(TeleportTest, TheRingsUseTheBlueSparksForOtherColoursAndInTheBlackStyle) {
    struct Case {
        int chapter;
        const char* color;
        const char* sprite;
    };
    // Colour 0 in chapter 0 uses the plain sparks. Another colour, or chapter 1, uses the blue
    // ones.
    for (const Case c : {Case{0, "0", "common/McTeleportPart"}, Case{0, "1", "common/McTeleportPartBlue"},
                         Case{1, "0", "common/McTeleportPartBlue"}}) {
        SCOPED_TRACE(std::string(c.color) + " in chapter " + std::to_string(c.chapter));
        Load(HazardLevel()
                 .Teleport("ta", 8, 10, {{"color", c.color}})
                 .Teleport("tb", 30, 10, {{"color", c.color}}),
             c.chapter);
        std::shared_ptr<TeleportBodyClip> teleport = Object<TeleportBodyClip>("ta");
        ASSERT_NE(teleport->GetPortal(), nullptr);
        ASSERT_NE(teleport->GetPortal()->SpriteSource(), nullptr);
        EXPECT_EQ(teleport->GetPortal()->SpriteSource()->Name(), c.sprite);
        // The level's own clip is gone once the portal replaces it.
        EXPECT_EQ(teleport->Clip(), nullptr) << "the level's view is gone";
        ASSERT_NE(teleport->Shadow(), nullptr);
        Steps(10);
        // The dark copy sits on the sparks.
        const auto& sparks = teleport->GetPortal()->LiveParticles();
        const auto& copies = teleport->Shadow()->LiveParticles();
        ASSERT_EQ(sparks.size(), 5u);
        ASSERT_EQ(copies.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(copies[i]->Position(), sparks[i]->Position()) << i;
            EXPECT_FLOAT_EQ(copies[i]->ScaleX(), sparks[i]->ScaleX()) << i;
        }
    }
}

TEST_F(TeleportTest, AMissingColourFailsTheLoadNamingTheFileTheItemAndTheKeyAndANonTextColourIsZero) {
    try {
        // The missing colour fails as InvalidDataException. Its description names the file, the
        // item and the key.
        Load(HazardLevel().Teleport("broken", 8, 10, {}), 0, "level1099iPhone.xml");
        ADD_FAILURE() << "loaded";
    } catch (const std::exception& error) {
        const std::string message = LevelFileError::Describe(error);
        EXPECT_NE(dynamic_cast<const tarvel2d::InvalidDataException*>(&error), nullptr) << message;
        EXPECT_NE(message.find("level1099iPhone.xml"), std::string::npos) << message;
        EXPECT_NE(message.find("broken"), std::string::npos) << message;
        EXPECT_NE(message.find("color"), std::string::npos) << message;
    }
    HazardLevel level;
    // A colour given as a non-text element, here a point, loads and reads as colour "0".
    level.Circle("odd", 8, 10, 1.2f, {{"sensor", "true"}, {"clipType", "TeleportBodyClip"}}, 1.0f,
                 "<color __type__=\"FlashPoint\" x=\"1\" y=\"2\"/>");
    Load(level);
    EXPECT_EQ(Object<TeleportBodyClip>("odd")->Color(), "0");
}

} // namespace
} // namespace lumbrix::test
