// The level's background kinds as a level file makes them: the light the veil leaves, the tint that
// follows it, the pictures that move, turn and circle, the sun that fades the flies out, and the
// errors of a background the level cannot make.

#include "tests/objects/scenery/BackgroundFixture.h"

#include "engine/scene/Node.h"
#include "engine/util/Color.h"
#include "engine/util/TypeName.h"
#include "objects/particles/LevelParticles.h"
#include "objects/particles/ParticleSystem.h"
#include "objects/scenery/backgrounds/FadeBackground.h"
#include "objects/scenery/backgrounds/MoveBackground.h"
#include "objects/scenery/backgrounds/RadiusRotatableBackground.h"
#include "objects/scenery/backgrounds/RotatableBackground.h"
#include "objects/scenery/backgrounds/SunBackground.h"

#include <cmath>
#include <numbers>

namespace lumbrix::test {
namespace {

// Converts a picture's rotation in radians to degrees.
constexpr float kBackgroundDegrees = 180.0f / std::numbers::pi_v<float>;

using BackgroundKindTest = SceneryTest;

TEST_F(BackgroundKindTest, EachTypeNameMakesItsKindAndIsLoggedAtLoad) {
    const std::vector<std::string> types = {
        "BackgroundBase",      "LightPowerBackground", "FadeBackground",           "MoveBackground",
        "RotatableBackground", "SunBackground",        "RadiusRotatableBackground"};
    SceneryLevel level;
    for (const std::string& type : types)
        level.Kind(type, {{"speed", "2"}});
    // A picture without a kind is no background object.
    level.Background("McBackgroundSkyContent", 100, 100, {});
    LevelHarness& harness = Open(level);

    // The plain picture makes no object, so the count equals the seven kinds. The load logs one
    // background event per kind, in file order.
    ASSERT_EQ(Level().Backgrounds().Objects().size(), types.size());
    EXPECT_EQ(BackgroundEvents(harness.TakeEvents()), types);
    for (std::size_t i = 0; i < types.size(); ++i) {
        // The short name of each object's dynamic type equals its type name, so each name built
        // its own class.
        EXPECT_EQ(tarvel2d::ShortTypeName(typeid(Background(i))), types[i]);
        EXPECT_EQ(&Background(i).Game(), &Level());
    }
    // The factory halves the turning speed; the circling kind keeps its own.
    EXPECT_FLOAT_EQ(dynamic_cast<RotatableBackground&>(Background(4)).Speed(), 1.0f);
    EXPECT_FLOAT_EQ(dynamic_cast<RotatableBackground&>(Background(6)).Speed(), 0.2f);
}

TEST_F(BackgroundKindTest, AnUnknownTypeOrAMissingSpeedFailsTheLoadNamingTheFile) {
    struct Case {
        SceneryLevel Level;
        std::string Message;
    };
    std::vector<Case> cases;
    // Backgrounds are numbered from zero in file order, so the second one is #1. LoadFailure puts
    // the file path in front of the message, which is why the file name must appear.
    cases.push_back({SceneryLevel().Kind("BackgroundBase").Kind("RotatingBackground"),
                     "Background #1: No background type 'RotatingBackground'."});
    cases.push_back(
        {SceneryLevel().Kind("RotatableBackground"), "Background #0: Hashtable key `speed` not found"});
    cases.push_back(
        {SceneryLevel().Kind("RadiusRotatableBackground"), "Background #0: Hashtable key `speed` not found"});
    for (Case& c : cases) {
        const std::string failure = LoadFailure(c.Level);
        EXPECT_NE(failure.find(c.Message), std::string::npos) << failure;
        EXPECT_NE(failure.find("level1086iPhone.xml"), std::string::npos) << "the file is named: " << failure;
    }
}

TEST_F(BackgroundKindTest, WithoutTheIntroTheVeilIsNeverDrawnAndTheLightIsFullFromTheFirstFrame) {
    // Without the intro the veil starts hidden at opacity 0. From the first frame on, the light
    // power is 1 and stays there.
    Open(SceneryLevel().Kind("FadeBackground"));
    EXPECT_FALSE(Picture(0).Visible());
    EXPECT_EQ(Picture(0).OpacityFloat(), 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Level().Lighting().LightPower(), 1.0f);
    Frames(30);
    EXPECT_FALSE(Picture(0).Visible());
    EXPECT_FLOAT_EQ(Level().Lighting().LightPower(), 1.0f);
}

TEST_F(BackgroundKindTest, DuringTheIntroTheVeilFadesInThirtySecondsAndItsOpacityIsTheDarkness) {
    // Frames of 0.04 s, the longest a frame counts: the veil loses 1/750 of its opacity a frame.
    Open(SceneryLevel().Kind("FadeBackground").Kind("LightPowerBackground"), {0, true, 0.04f});
    // Background 0 is the veil, and background 1 is the light-power picture whose colour is
    // checked as the tint.
    auto& veil = dynamic_cast<FadeBackground&>(Background(0));
    EXPECT_TRUE(Picture(0).Visible());
    EXPECT_FLOAT_EQ(veil.FadeValue(), 1.0f);
    Frames(1);
    // After one frame the light is still 0, while the veil has lost 0.04 s of its 30 s fade, which
    // is one 750th.
    EXPECT_NEAR(Level().Lighting().LightPower(), 0.0f, 1e-4f);
    EXPECT_NEAR(Picture(0).OpacityFloat(), 749.0f / 750.0f, 1e-5f);
    // The tint of the dark level: every channel, alpha too, at 0.3 / 1.3 of full.
    EXPECT_EQ(Picture(1).GetColor(), tarvel2d::Color(255, 255, 255, 255) * (0.3f / 1.3f));
    // 255 × 0.3 / 1.3 is about 58.8, and the channel holds 58.
    EXPECT_EQ(Picture(1).GetColor().R(), 58);

    // A veil half gone gives half the light in the same frame.
    Picture(0).SetOpacityFloat(0.5f);
    // Together with the other two checks, this shows the tint is (light + 0.3) / 1.3 of full.
    // Light 0 gives 0.3/1.3, light 0.5 gives 0.8/1.3, and light 1 gives full white.
    Frames(1);
    EXPECT_NEAR(Level().Lighting().LightPower(), 0.5f, 1e-4f);
    EXPECT_EQ(Picture(1).GetColor(), tarvel2d::Color(255, 255, 255, 255) * (0.8f / 1.3f));

    // 749 frames in, 1/750 of the veil is left; two frames later it is gone and the light is full.
    Frames(747);
    EXPECT_TRUE(Picture(0).Visible());
    // The fade value ignores the opacity set by hand above. It still counts down 1/750 a frame
    // from 1.
    EXPECT_NEAR(veil.FadeValue(), 1.0f / 750.0f, 5e-4f);
    // The veil is hidden within these two frames, but the light only reaches 1 on the frame after.
    Frames(2);
    EXPECT_FALSE(Picture(0).Visible());
    Frames(1);
    EXPECT_FLOAT_EQ(Level().Lighting().LightPower(), 1.0f);
    EXPECT_EQ(Picture(1).GetColor(), tarvel2d::Color(255, 255, 255, 255));
}

TEST_F(BackgroundKindTest, TurningKindsTurnClockwiseThirtyDegreesASecondAtSpeedTwoAndSixAlways) {
    struct Case {
        std::string Type;
        std::string Speed;
        float DegreesPerSecond;
    };
    // A turning picture moves 15 × speed degrees a second, clockwise for a positive speed: 2 gives
    // 30, 0 gives none and -4 gives -60. The circling kind turns 6 degrees a second whatever its
    // speed.
    const Case cases[] = {
        {"RotatableBackground", "2", 30.0f},       {"RotatableBackground", "0", 0.0f},
        {"RotatableBackground", "-4", -60.0f},     {"RadiusRotatableBackground", "2", 6.0f},
        {"RadiusRotatableBackground", "40", 6.0f},
    };
    for (const Case& c : cases) {
        // Open resets the previous harness, so each case runs on a fresh level.
        Open(SceneryLevel().Kind(c.Type, {{"speed", c.Speed}}));
        const float start = Picture(0).Rotation();
        Frames(60);
        // Start minus end is positive for a clockwise turn, and 60 frames of 1/60 s make one
        // second.
        EXPECT_NEAR((start - Picture(0).Rotation()) * kBackgroundDegrees, c.DegreesPerSecond, 1e-2f)
            << c.Type << " " << c.Speed;
    }
}

TEST_F(BackgroundKindTest, TheCirclingPictureOrbitsFortyPixelsRightOfItsPlaceTwiceAsFastAsItTurns) {
    Open(SceneryLevel().Kind("RadiusRotatableBackground", {{"speed", "1"}}));
    auto& circling = dynamic_cast<RadiusRotatableBackground&>(Background(0));
    const tarvel2d::Vector2 placed = Picture(0).Position();
    // The centre is 40 px right of the placed point. The picture moves on a circle of radius 40
    // around it, at twice its own rotation.
    EXPECT_EQ(circling.Centre(), placed + tarvel2d::Vector2(40, 0));
    for (int second = 0; second < 4; ++second) {
        Frames(60);
        const float twice = 2.0f * Picture(0).Rotation();
        EXPECT_NEAR(Picture(0).Position().X, placed.X + 40 + 40 * std::cos(twice), 1e-2f);
        EXPECT_NEAR(Picture(0).Position().Y, placed.Y + 40 * std::sin(twice), 1e-2f);
    }
    // Half a turn of the orbit (2 theta = -pi) takes 15 seconds and passes the placed point.
    Frames(15 * 60 - 4 * 60);
    // 15 s at 6 degrees a second is a rotation of -π/2, so 2θ = -π. That puts the picture at the
    // centre minus 40, which is the placed point.
    EXPECT_NEAR(Picture(0).Position().X, placed.X, 0.05f);
    EXPECT_NEAR(Picture(0).Position().Y, placed.Y, 0.05f);
}

TEST_F(BackgroundKindTest, APictureMovesByItsOffsetAtOnceOrOverTheIntrosMinute) {
    struct Case {
        bool Intro;
        std::string Inner;
        Attributes Config;
        tarvel2d::Vector2 AtOnce;
    };
    const std::string offsetAsPoint = LevelSource::Point("moveOffset", 30, -12);
    // Without the intro, an offset given as text applies at load. With the intro, the picture
    // starts in place and reaches the offset over the minute. With no offset, or one given as a
    // point element, MoveOffset is zero.
    const Case cases[] = {
        {false, "", {{"moveOffset", "30,-12"}}, {30, -12}},
        {true, "", {{"moveOffset", "30,-12"}}, {0, 0}},
        {false, "", {}, {0, 0}},
        // An offset that is no text moves nothing.
        {false, offsetAsPoint, {}, {0, 0}},
        {true, offsetAsPoint, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        // Both kinds get the same config, and both are read as MoveBackground.
        Open(
            SceneryLevel().Kind("MoveBackground", c.Config, c.Inner).Kind("SunBackground", c.Config, c.Inner),
            {0, c.Intro, 0.04f});
        const tarvel2d::Vector2 placed(533, 320);
        const std::string label = std::string(c.Intro ? "intro " : "") + (c.Inner.empty() ? "text" : "point");
        const bool moves = !c.Config.empty();
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(Picture(i).Position(), placed + c.AtOnce) << label;
            EXPECT_EQ(dynamic_cast<MoveBackground&>(Background(i)).MoveOffset(),
                      moves ? tarvel2d::Vector2(30, -12) : tarvel2d::Vector2())
                << label;
        }
        // Frames of 0.04 s: the intro's minute is 1500 of them.
        const bool slow = c.Intro && moves;
        // 750 frames of 0.04 s is 30 s, halfway through the move. The 752 after it pass the
        // 1500-frame minute with two frames to spare. Pictures that move at once need only a frame
        // each time.
        Frames(slow ? 750 : 1);
        const tarvel2d::Vector2 halfway = Picture(0).Position();
        Frames(slow ? 752 : 1);
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ(Picture(i).Position(),
                      placed + (moves ? tarvel2d::Vector2(30, -12) : tarvel2d::Vector2()))
                << label;
        if (slow) {
            EXPECT_GT(halfway.X, placed.X) << "under way at 30 s";
            EXPECT_LT(halfway.X, placed.X + 30) << "under way at 30 s";
        }
    }
}

TEST_F(BackgroundKindTest, TheIntrosSunFadesTheFliesOutOverSixHundredThirtyEightFrames) {
    Open(SceneryLevel().Kind("SunBackground"), {0, true, 1.0f / 60.0f});
    ASSERT_NE(Level().Particles().FlySystem, nullptr);
    // FlyOpacity reads 255 after the first frame and then loses 0.4 a frame.
    const float expected[] = {255.0f, 254.6f, 254.2f, 253.8f};
    for (float value : expected) {
        Frames(1);
        EXPECT_NEAR(Level().Lighting().FlyOpacity(), value, 1e-3f);
    }
    // The fly particles are at 253/255 of full while FlyOpacity reads 253.8.
    EXPECT_FLOAT_EQ(Level().Particles().FlySystem->OpacityFloat(), 253.0f / 255.0f);
    // After 638 frames in all, FlyOpacity is still above zero. The 639th frame takes it to 0 and
    // hides the flies, and it stays at 0.
    Frames(638 - 4);
    EXPECT_GT(Level().Lighting().FlyOpacity(), 0.0f);
    EXPECT_TRUE(Level().Particles().FlySystem->Visible());
    Frames(1);
    EXPECT_EQ(Level().Lighting().FlyOpacity(), 0.0f);
    EXPECT_FALSE(Level().Particles().FlySystem->Visible());
    Frames(10);
    EXPECT_EQ(Level().Lighting().FlyOpacity(), 0.0f);
}

TEST_F(BackgroundKindTest, WithoutTheIntroTheSunKeepsTheFliesOff) {
    // Without the intro, FlyOpacity is 0 from load on and the flies stay hidden.
    Open(SceneryLevel().Kind("SunBackground"));
    EXPECT_EQ(Level().Lighting().FlyOpacity(), 0.0f);
    ASSERT_NE(Level().Particles().FlySystem, nullptr);
    EXPECT_FALSE(Level().Particles().FlySystem->Visible());
    Frames(5);
    EXPECT_EQ(Level().Lighting().FlyOpacity(), 0.0f);
    EXPECT_FALSE(Level().Particles().FlySystem->Visible());
}

} // namespace
} // namespace lumbrix::test
